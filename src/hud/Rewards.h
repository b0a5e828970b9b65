#pragma once

#include "engine/async/Signal.h"

namespace tillwave
{

struct AdOptions;
struct ItemCount;

/// The two ways in which the HUD and the windows give things away.
namespace Rewards
{

/// Whether the ad point's rewarded advert can start now.
bool IsAdReady(int adPoint);

/// `IsAdReady`, with a warning when a purchase cannot go on because it is not.
bool CheckAdForPurchase(int adPoint);

/// Shows the advert and reports it to the server. `onEarned` runs after that, also when the view that asked is gone,
/// but not across a reload. `onFail` may be empty.
void WatchAd(int adPoint, std::function<void(const AdOptions&)> onEarned, Action onFail = {});

/// Credits the inventory and the stored profile without a command, and flies the reward to the HUD.
void Grant(const ItemCount& reward);

/// Pays a location's offline income `times` over, and starts its count again.
void ClaimOffline(int mapId, int money, int times = 1);

}

}
