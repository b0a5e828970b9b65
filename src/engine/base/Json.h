#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

/// JSON as headers may see it. A .cpp that works on a `Json` itself includes <nlohmann/json.hpp>.
namespace tillwave
{

using Json = nlohmann::ordered_json;

/// Text that is not JSON, or a value that does not fit its field; the message leads with the way to that field.
class JsonError : public std::runtime_error
{
public:
    explicit JsonError(const std::string& problem, const std::string& path = {});

    /// The same error as seen from the value that holds this one under `key`.
    JsonError Below(std::string_view key) const;

private:
    std::string problem;
    std::string path;
};

/// Allows a byte-order mark and comments. Throws `JsonError`, also for nesting deep enough to be an attack, and for
/// more than `maxValues` values (a list or an object counts as one, as does each value in it), before the rest are
/// made.
Json ParseJson(std::string_view text, std::size_t maxValues = SIZE_MAX);

/// Compact text; never throws, whatever bytes the strings hold.
std::string JsonText(const Json& json);

/// Any JSON value as a member of a record, for headers that cannot hold a `Json`. Null unless set.
class RawJson
{
public:
    RawJson() = default;
    explicit RawJson(Json json);

    static RawJson Parse(std::string_view text);

    const Json& operator*() const;
    const Json* operator->() const { return &**this; }

    /// The value to change; copies of this holder keep the old one.
    Json& Edit();

    bool IsNull() const;
    std::string Text() const;
    bool operator==(const RawJson& other) const;

private:
    std::shared_ptr<Json> json;
};

/// The steps that codecs are made of. Readers throw `JsonError`; they take a number written as text, and the reverse.
namespace JsonAccess
{

bool IsNull(const Json& json);
bool IsText(const Json& json);

bool ReadFlag(const Json& json);
std::int64_t ReadWhole(const Json& json, std::int64_t min, std::int64_t max);
double ReadNumber(const Json& json);
std::string ReadText(const Json& json);
void ReadElements(const Json& list, const std::function<void(const Json&)>& read);

/// An empty list counts as an object without members.
void ReadMembers(const Json& object, const std::function<void(const std::string&, const Json&)>& read);

void WriteNull(Json& json);
void WriteFlag(Json& json, bool value);
void WriteWhole(Json& json, std::int64_t value);
void WriteNumber(Json& json, double value);
void WriteNumber(Json& json, float value);
void WriteText(Json& json, std::string_view value);
void WriteList(Json& json);
void WriteObject(Json& json);
Json& AddElement(Json& list);
Json& AddMember(Json& object, const std::string& key);

}

}
