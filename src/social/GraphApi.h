#pragma once

#include "engine/async/Promise.h"
#include "engine/base/Json.h"
#include "social/SocialJson.h"

#include <string>

/// What the three Facebook adapters ask of the Graph API alike.
namespace tillwave::GraphApi
{

inline constexpr const char* INVITABLE_FRIENDS = "me/invitable_friends?limit=10000";

inline std::string AppFriends(const std::string& fields)
{
    return "me/friends?limit=10000&fields=" + fields;
}

/// Rejects an answer that holds no list of users.
Promise<SocialProfiles> ReadFriends(const RawJson& answer);

}
