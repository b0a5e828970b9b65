/*
 * Turns text into JSON trees and back, and reads and writes single values leniently. `ParseJson`
 * feeds the library's parser events to `TreeBuilder`, which keeps a stack of open containers and
 * limits both depth and number of values. `RawJson` shares a tree between its holders until one
 * edits it. The `JsonAccess` readers convert between kinds where they can and otherwise throw
 * `JsonError`, to which each enclosing list or object adds its index or key on the way out.
 */
#include "engine/base/Json.h"

#include "engine/base/Strings.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <unordered_map>
#include <vector>

namespace tillwave
{
namespace
{

/// Copying and writing a value recurse, so unbounded nesting would overflow the stack.
constexpr std::size_t MAX_DEPTH = 100;

/// Builds the value from the parser's events in time proportional to the text. The library's own builders grow with
/// the square of a container's length: the one that takes a callback searches each finished list for values to drop,
/// and an ordered object looks up every new key among all the keys before it.
class TreeBuilder
{
public:
    explicit TreeBuilder(std::size_t maxValues) : valuesLeft(maxValues) {}

    // Moves the tree out, so it is called once, after the parse has ended.
    Json Take() { return std::move(root); }

    // The parser stops at an event that returns false. These return true, and refuse a value by
    // throwing.
    bool null() { return Add(nullptr); }
    bool boolean(bool value) { return Add(value); }
    bool number_integer(Json::number_integer_t value) { return Add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Add(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return Add(value); }
    bool string(std::string& value) { return Add(std::move(value)); }
    bool binary(Json::binary_t& value) { return Add(std::move(value)); }

    bool start_object(std::size_t)
    {
        Open(Json::object());
        return true;
    }

    bool key(std::string& name)
    {
        CheckDepth();
        // The null holds the place until the value is read. `Add` then fills the last member, also
        // when the value is a container that closes much later.
        open.back().Members.emplace_back(std::move(name), nullptr);
        return true;
    }

    bool end_object()
    {
        Level level = std::move(open.back());
        // The level goes before `Add` runs, so that the finished object lands in its parent and
        // not in itself.
        open.pop_back();
        level.Value.get_ref<Json::object_t&>() = Merged(std::move(level.Members));
        return Add(std::move(level.Value), true);
    }

    bool start_array(std::size_t)
    {
        Open(Json::array());
        return true;
    }

    bool end_array()
    {
        Json list = std::move(open.back().Value);
        open.pop_back();
        return Add(std::move(list), true);
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        // Thrown by its own type, which the template keeps, so that `ParseJson` catches it as a
        // `Json::exception`.
        throw error;
    }

private:
    /// A list or an object that is still being read. An object's members wait in a plain vector, which moves them as
    /// it grows, where the object's own would copy them deeply.
    struct Level
    {
        Json Value;
        std::vector<std::pair<std::string, Json>> Members;
    };

    /// Depth is refused while it is read: a value nested deeply enough to overflow the stack is never made.
    void CheckDepth() const
    {
        // Containers nested 100 deep may hold values. One more may open inside them, but only an
        // empty one gets through, as its first key or element is refused here.
        if (open.size() > MAX_DEPTH)
            throw JsonError("nested too deeply");
    }

    void Count()
    {
        // A limit of 3 admits `[1, 2]`, the list being a value too, and refuses `[1, 2, 3]` at the
        // last element. Keys are not counted, but the value of a repeated key is.
        if (valuesLeft-- == 0)
            throw JsonError("holds too many values");
    }

    void Open(Json container)
    {
        CheckDepth();
        Count();
        open.push_back({std::move(container), {}});
    }

    /// A list or an object that ends was counted when it began.
    bool Add(Json value, bool isCounted = false)
    {
        CheckDepth();
        if (!isCounted)
            Count();
        if (open.empty())
            root = std::move(value);
        else if (open.back().Value.is_array())
            open.back().Value.get_ref<Json::array_t&>().push_back(std::move(value));
        else
            open.back().Members.back().second = std::move(value);
        return true;
    }

    /// A key that comes again keeps its first place and takes its last value.
    static Json::object_t Merged(std::vector<std::pair<std::string, Json>> members)
    {
        // Up to this many members, a search through the finished ones finds a repeated key; beyond
        // it, the map of places keeps the work from growing with the square.
        constexpr std::size_t FEW = 16;
        Json::object_t object;
        // The map's keys are views of the names inside `object`. Without room for all members from
        // the start, growing would move the names and leave the views dangling.
        object.reserve(members.size());
        std::unordered_map<std::string_view, std::size_t> places;
        if (members.size() > FEW)
            places.reserve(members.size());
        for (auto& [name, value] : members)
        {
            std::optional<std::size_t> place;
            if (members.size() <= FEW)
            {
                if (const auto found = object.find(name); found != object.end())
                    place = static_cast<std::size_t>(found - object.begin());
            }
            else if (const auto found = places.find(name); found != places.end())
                place = found->second;

            // From `{"a": 1, "b": 2, "a": 3}` comes `{"a": 3, "b": 2}`.
            if (place)
                (object.begin() + static_cast<std::ptrdiff_t>(*place))->second = std::move(value);
            else
            {
                object.emplace_back(std::move(name), std::move(value));
                if (members.size() > FEW)
                    places.emplace(object.back().first, object.size() - 1);
            }
        }
        return object;
    }

    std::size_t valuesLeft;
    Json root;
    // The innermost container is last; when there is none, the next value becomes the root.
    std::vector<Level> open;
};

// Names only the kind of the value found, never its content.
[[noreturn]] void ThrowExpected(const char* wanted, const Json& found)
{
    throw JsonError(std::string("expected ") + wanted + ", found " + found.type_name());
}

}

JsonError::JsonError(const std::string& problem, const std::string& path)
    : runtime_error(path.empty() ? problem : path + ": " + problem), problem(problem), path(path)
{
}

// An error at index 2 of the list under "items" gets the path "2" first and "items.2" next. The
// problem is kept apart from the path so that the message can be built anew each time.
JsonError JsonError::Below(std::string_view key) const
{
    return JsonError(problem, std::string(key) + (path.empty() ? "" : "." + path));
}

Json ParseJson(std::string_view text, std::size_t maxValues)
{
    try
    {
        TreeBuilder builder(maxValues);
        // The last two arguments refuse anything left over after the value and skip comments in
        // the text.
        Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, true);
        return builder.Take();
    }
    catch (const Json::exception& error)
    {
        // What the parser last read may be part of a secret.
        const std::string_view message = error.what();
        // Cuts the library's bracketed identifier off the front. When there is no "; last read",
        // the length is larger than what remains, and the message runs to its end.
        const std::size_t start = message.find("] ") + 2;
        throw JsonError(std::string(message.substr(start, message.find("; last read") - start)));
    }
}

std::string JsonText(const Json& json)
{
    // On one line, with non-ASCII letters as they are. Bytes that are not valid UTF-8 become
    // replacement characters, where the library would otherwise throw.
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
    // A count of 0 means no tree yet, and the copy is then of null; above 1 others hold the tree
    // too and must not see the edit.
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
    // Compares the trees and not the pointers, so one without a tree equals one that holds null.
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
    // Numbers and numeric text count as true unless zero; other text, such as "yes", fails in
    // `ReadNumber`.
    return ReadNumber(json) != 0;
}

std::int64_t ReadWhole(const Json& json, std::int64_t min, std::int64_t max)
{
    std::optional<std::int64_t> whole;
    // Whole numbers are taken without a detour through `double`, which would turn 9007199254740993
    // into 9007199254740992.
    if (json.type() == Json::value_t::number_integer ||
        (json.is_number_unsigned() && json.get<std::uint64_t>() <= INT64_MAX))
        whole = json.get<std::int64_t>();
    else if (json.is_string())
        whole = Strings::Parse<std::int64_t>(json.get_ref<const std::string&>());

    // Fractions are rounded, 2.6 to 3. The bound lies below the largest `std::int64_t`, about
    // 9.22e18, since a cast from beyond it would be undefined; such numbers end as out of range.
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
    // Text that gives an infinity or a NaN is refused like text that is no number.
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
    // A number or a flag becomes its JSON text: 12 gives "12" and true gives "true".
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
    // An empty list passes for an object without members; null does not.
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

// A NaN or an infinity comes out of `JsonText` as null, which `ReadNumber` refuses.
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

// A null becomes a list first. The reference lasts until the list grows, so fill the element
// before adding the next.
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
    // Room goes from 0 to 8, 16, 32 and so on; values are moved and only names copied. References
    // to earlier members end here.
    if (members.size() == members.capacity())
    {
        Json::object_t grown;
        grown.reserve(std::max<std::size_t>(8, members.size() * 2));
        for (auto& [name, value] : members)
            grown.emplace_back(name, std::move(value));
        members.swap(grown);
    }
    // A key that is there already gives its present value, not a second member.
    return members[key];
}

}

}
