#pragma once

#include "engine/async/Promise.h"

#include <string>

namespace tillwave
{

struct BaseApiResponse;

/// Links the player's game account to a social account, and unlinks it. Both end in a reload, and go on when the
/// control that started them is gone.
namespace MobileSocialConnector
{

/// Signs in through the mobile adapter's current child. A failure signs out again and leaves the game as it was.
void Connect(const std::string& needSn);
void Disconnect();

/// Of the last `Connect`: it resolves when that is over, however it went.
Promise<> UserLoadingPromise();
bool IsLoading();

/// Keeps the first social profile of the response, if it has any.
void UpdateAdvertProfile(const BaseApiResponse& response);
Promise<> CheckAdvertProfile();

}

}
