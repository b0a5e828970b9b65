#include "engine/base/Json.h"

#include "engine/base/Strings.h"

#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

/// Copying and writing a value recurse, so unbounded nesting would overflow the stack.
constexpr int MAX_DEPTH = 100;

[[noreturn]] void ThrowExpected(const char* wanted, const Json& found)
{
    throw JsonError(std::string("expected ") + wanted + ", found " + found.type_name());
}

}

JsonError::JsonError(const std::string& problem, const std::string& path)
    : runtime_error(path.empty() ? problem : path + ": " + problem), problem(problem), path(path)
{
}

JsonError JsonError::Below(std::string_view key) const
{
    return JsonError(problem, std::string(key) + (path.empty() ? "" : "." + path));
}

Json ParseJson(std::string_view text)
{
    // The parser itself copies members as an object grows, so depth is refused while it reads, not afterwards.
    const auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
        if (depth > MAX_DEPTH)
            throw JsonError("nested too deeply");
        return true;
    };
    try
    {
        return Json::parse(text, limitDepth, true, true);
    }
    catch (const Json::exception& error)
    {
        // What the parser last read may be part of a secret.
        const std::string_view message = error.what();
        const std::size_t start = message.find("] ") + 2;
        throw JsonError(std::string(message.substr(start, message.find("; last read") - start)));
    }
}

std::string JsonText(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

RawJson::RawJson(Json json) : json(std::make_shared<Json>(std::move(json))) {}

RawJson RawJson::Parse(std::string_view text)
{
    return RawJson(ParseJson(text));
}

const Json& RawJson::operator*() const
{
    static const Json null;
    return json ? *json : null;
}

Json& RawJson::Edit()
{
    if (json.use_count() != 1)
        json = std::make_shared<Json>(**this);
    return *json;
}

bool RawJson::IsNull() const
{
    return (**this).is_null();
}

std::string RawJson::Text() const
{
    return JsonText(**this);
}

bool RawJson::operator==(const RawJson& other) const
{
    return **this == *other;
}

namespace JsonAccess
{

bool IsNull(const Json& json)
{
    return json.is_null();
}

bool IsText(const Json& json)
{
    return json.is_string();
}

bool ReadFlag(const Json& json)
{
    if (json.is_boolean())
        return json.get<bool>();
    if (json == "true" || json == "True")
        return true;
    if (json == "false" || json == "False")
        return false;
    if (!json.is_number() && !json.is_string())
        ThrowExpected("a flag", json);
    return ReadNumber(json) != 0;
}

std::int64_t ReadWhole(const Json& json, std::int64_t min, std::int64_t max)
{
    std::optional<std::int64_t> whole;
    if (json.type() == Json::value_t::number_integer ||
        (json.is_number_unsigned() && json.get<std::uint64_t>() <= INT64_MAX))
        whole = json.get<std::int64_t>();
    else if (json.is_string())
        whole = Strings::Parse<std::int64_t>(json.get_ref<const std::string&>());

    if (!whole)
        if (const double number = std::nearbyint(ReadNumber(json)); std::abs(number) < 9e18)
            whole = static_cast<std::int64_t>(number);
    if (!whole || *whole < min || *whole > max)
        throw JsonError("the number is out of range");
    return *whole;
}

double ReadNumber(const Json& json)
{
    if (json.is_number())
        return json.get<double>();
    if (json.is_boolean())
        return json.get<bool>() ? 1 : 0;
    if (json.is_string())
        if (const auto number = Strings::Parse<double>(json.get_ref<const std::string&>());
            number && std::isfinite(*number))
            return *number;
    ThrowExpected("a number", json);
}

std::string ReadText(const Json& json)
{
    if (json.is_string())
        return json.get<std::string>();
    if (!json.is_number() && !json.is_boolean())
        ThrowExpected("text", json);
    return json.dump();
}

void ReadElements(const Json& list, const std::function<void(const Json&)>& read)
{
    if (!list.is_array())
        ThrowExpected("a list", list);
    for (std::size_t index = 0; index < list.size(); ++index)
    {
        try
        {
            read(list[index]);
        }
        catch (const JsonError& error)
        {
            throw error.Below(std::to_string(index));
        }
    }
}

void ReadMembers(const Json& object, const std::function<void(const std::string&, const Json&)>& read)
{
    if (object.is_array() && object.empty())
        return;
    if (!object.is_object())
        ThrowExpected("an object", object);
    for (const auto& [key, value] : object.get_ref<const Json::object_t&>())
    {
        try
        {
            read(key, value);
        }
        catch (const JsonError& error)
        {
            throw error.Below(key);
        }
    }
}

void WriteNull(Json& json)
{
    json = nullptr;
}

void WriteFlag(Json& json, bool value)
{
    json = value;
}

void WriteWhole(Json& json, std::int64_t value)
{
    json = value;
}

void WriteNumber(Json& json, double value)
{
    json = value;
}

void WriteNumber(Json& json, float value)
{
    // By way of its shortest text, or 0.1f would be written as 0.10000000149011612.
    char digits[32];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    json = Strings::Parse<double>({digits, end}).value_or(value);
}

void WriteText(Json& json, std::string_view value)
{
    json = value;
}

void WriteList(Json& json)
{
    json = Json::array();
}

void WriteObject(Json& json)
{
    json = Json::object();
}

Json& AddElement(Json& list)
{
    return list.emplace_back();
}

Json& AddMember(Json& object, const std::string& key)
{
    if (object.is_null())
        WriteObject(object);

    // Left to itself the object would copy all its members, deeply, each time it grows.
    auto& members = object.get_ref<Json::object_t&>();
    if (members.size() == members.capacity())
    {
        Json::object_t grown;
        grown.reserve(std::max<std::size_t>(8, members.size() * 2));
        for (auto& [name, value] : members)
            grown.emplace_back(name, std::move(value));
        members.swap(grown);
    }
    return members[key];
}

}

}
