#pragma once

#include "engine/base/Json.h"
#include "social/SocialProfile.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Reads what social networks and their pages send. None of it can be trusted to have the promised shape, so nothing
/// here throws for a value of another type.
namespace tillwave::SocialJson
{

/// Null for a text that is not JSON.
RawJson Parse(std::string_view text);

/// Null when `json` is not an object or lacks the key.
const Json& Member(const Json& json, const std::string& key);

/// A text as it is, a flag as "True" or "False", null as nothing, and anything else as its JSON.
std::string Text(const Json& json);
std::string Text(const Json& json, const std::string& key);
bool Flag(const Json& json);

/// The elements of a list as texts; empty for anything else.
std::vector<std::string> Texts(const Json& list);

/// Where a network keeps the parts of a profile that are not named alike everywhere.
struct ProfileKeys
{
    const char* Uid;
    const char* Avatar;
};

/// Null for anything but an object.
SocialProfilePtr ReadProfile(const Json& record, ProfileKeys keys);
SocialProfilePtr ReadGraphProfile(const Json& record);

using ProfileReader = std::function<SocialProfilePtr(const Json& record)>;

/// Empty for anything but a list.
SocialProfiles ReadProfiles(const Json& list, const ProfileReader& read);

}
