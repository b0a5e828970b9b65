/*
 * Reads loosely typed JSON without throwing on a wrong type. The readers build on `Member`, which
 * answers null for whatever is absent, and on `Text`, which turns any value into a string, so a
 * missing field ends up as empty text.
 */
#include "social/SocialJson.h"

#include "engine/base/Strings.h"

#include <nlohmann/json.hpp>

namespace tillwave::SocialJson
{

RawJson Parse(std::string_view text)
{
    try
    {
        return RawJson::Parse(text);
    }
    catch (const JsonError&)
    {
        return {};
    }
}

const Json& Member(const Json& json, const std::string& key)
{
    // One shared null lets the function return a reference even on a miss, so lookups can be
    // nested. A hit refers into `json`, which must outlive it.
    static const Json NONE;
    const auto found = json.find(key);
    return found != json.end() ? *found : NONE;
}

std::string Text(const Json& json)
{
    if (json.is_string())
        return json.get<std::string>();
    if (json.is_boolean())
        return std::string(Strings::FlagText(json.get<bool>()));
    return json.is_null() ? "" : JsonText(json);
}

std::string Text(const Json& json, const std::string& key)
{
    return Text(Member(json, key));
}

// Goes through text, so true, "TRUE", 1 and "1" all count as set, while 0, "0", null and a word
// such as "yes" do not.
bool Flag(const Json& json)
{
    const std::string text = Strings::ToLower(Text(json));
    return text == "true" || Strings::Parse<double>(text).value_or(0) != 0;
}

std::vector<std::string> Texts(const Json& list)
{
    std::vector<std::string> texts;
    if (list.is_array())
        for (const Json& element : list)
            texts.push_back(Text(element));
    return texts;
}

SocialProfilePtr ReadProfile(const Json& record, ProfileKeys keys)
{
    if (!record.is_object())
        return nullptr;
    return std::make_shared<SocialProfile>(SocialProfile{.Uid = Text(record, keys.Uid),
                                                         .FirstName = Text(record, "first_name"),
                                                         .LastName = Text(record, "last_name"),
                                                         .Avatar = Text(record, keys.Avatar)});
}

SocialProfilePtr ReadGraphProfile(const Json& record)
{
    const SocialProfilePtr profile = ReadProfile(record, {.Uid = "id", .Avatar = "picture"});
    if (profile)
    {
        // The picture is nested as {"picture": {"data": {"url": ...}}}, so this replaces the raw
        // JSON text that `ReadProfile` put into `Avatar`.
        profile->Avatar = Text(Member(Member(record, "picture"), "data"), "url");
        profile->Email = Text(record, "email");
    }
    return profile;
}

// Null results are kept, so the output has one entry per record and callers must check each.
SocialProfiles ReadProfiles(const Json& list, const ProfileReader& read)
{
    SocialProfiles profiles;
    if (list.is_array())
        for (const Json& record : list)
            profiles.push_back(read(record));
    return profiles;
}

}
