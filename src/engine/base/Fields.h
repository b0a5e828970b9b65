#pragma once

#include "engine/base/Json.h"
#include "engine/base/Math.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Strings.h"

#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// A record or component lists its members once, in `static void Describe(Fields<T>&)`; that list serves reading,
/// writing and template loading.
namespace tillwave
{

enum class Write
{
    /// Left out while it is 0, false, empty or absent. An optional that holds a value is always written.
    UnlessDefault,
    Always,
    Never
};

/// Turns a T into JSON and back: `static void Read(const Json&, T&)` and, unless T is only ever read,
/// `static void Write(Json&, const T&)`. Specialise it for a type, or hand a class like it to `Fields::Add`.
///
/// Built in: flags, numbers, text, `RawJson`, described records, `optional`, `shared_ptr`, `vector`, maps keyed by
/// text, numbers or enums, vectors (`[1, 2, 3]`, or one number for all axes), `Color` ("#rrggbb"), `Rect`,
/// `Asset` (its key) and `Ref` (a path, in templates). An enum is its number, or its name when the enum has
/// `std::vector<std::string_view> EnumNames(TheEnum)` beside it, listing the names from 0 up.
template <class T>
struct Codec;

/// Null leaves `value` as it is, unless it can be absent.
template <class T>
void ReadJson(const Json& json, T& value)
{
    if (!JsonAccess::IsNull(json))
        Codec<T>::Read(json, value);
    else if constexpr (requires { value.reset(); })
        value.reset();
}

template <class T>
void WriteJson(Json& json, const T& value)
{
    Codec<T>::Write(json, value);
}

template <class T>
T FromJson(const Json& json)
{
    T value{};
    ReadJson(json, value);
    return value;
}

template <class T>
T FromJsonText(std::string_view text)
{
    return FromJson<T>(*RawJson::Parse(text));
}

template <class T>
RawJson ToJson(const T& value)
{
    RawJson json;
    WriteJson(json.Edit(), value);
    return json;
}

template <class T>
std::string ToJsonText(const T& value)
{
    return ToJson(value).Text();
}

/// While one exists, a key that no field has is an error on this thread: in authored content it is a typing slip.
class StrictReading
{
public:
    StrictReading();
    ~StrictReading();
    StrictReading(const StrictReading&) = delete;
    StrictReading& operator=(const StrictReading&) = delete;
};

/// The part of `Fields` that does not depend on the record's type.
class FieldList
{
public:
    /// Sets the members that `json` names and leaves the others.
    void ReadInto(void* record, const Json& json) const;
    void WriteFrom(const void* record, Json& json) const;

protected:
    struct Field
    {
        std::string Key;
        std::function<void(void*, const Json&)> Reader;

        /// Given the record's JSON object and the key; empty for a field that is only read.
        std::function<void(const void*, Json&, const std::string&)> Writer;
    };

    void Put(Field field);
    void PutAll(const FieldList& base, void* (*toBase)(void*));

    std::vector<std::function<void(void*)>> afterRead;

private:
    std::vector<Field> fields;
};

template <class T>
class Fields : public FieldList
{
public:
    static const Fields& Of()
    {
        static const Fields described = [] {
            Fields list;
            // A class without a list of its own has that of its base.
            [&]<class Lister>(void (*describe)(Fields<Lister>&)) {
                if constexpr (std::is_same_v<Lister, T>)
                    describe(list);
                else
                    list.template Inherit<Lister>();
            }(&T::Describe);
            return list;
        }();
        return described;
    }

    /// `Add<SomeCodec>(...)` reads and writes the member with that codec, which also sees nulls.
    template <class Converter = void, class Member, class Holder>
    void Add(std::string key, Member Holder::*member, Write write = Write::UnlessDefault)
    {
        using Used = std::conditional_t<std::is_void_v<Converter>, Codec<Member>, Converter>;
        Field field{std::move(key)};
        field.Reader = [member](void* record, const Json& json) {
            if constexpr (std::is_void_v<Converter>)
                ReadJson(json, static_cast<T*>(record)->*member);
            else
                Converter::Read(json, static_cast<T*>(record)->*member);
        };
        if constexpr (IS_WRITTEN && requires(Json & json, const Member& value) { Used::Write(json, value); })
        {
            if (write != Write::Never)
                field.Writer = [member, write](const void* record, Json& object, const std::string& name) {
                    const Member& value = static_cast<const T*>(record)->*member;
                    if (write == Write::Always || !IsDefault(value))
                        Used::Write(JsonAccess::AddMember(object, name), value);
                };
        }
        Put(std::move(field));
    }

    /// A key that is only read, by calling `set(record, value)`; `set` may be a member function.
    template <class Value, class Setter>
    void Set(std::string key, Setter set)
    {
        Put({std::move(key), [set](void* record, const Json& json) {
                 std::invoke(set, *static_cast<T*>(record), FromJson<Value>(json));
             }});
    }

    /// A key that is only written, always, as `get(record)`.
    template <class Getter>
    void Get(std::string key, Getter get)
    {
        Put({std::move(key), [](void*, const Json&) {},
             [get](const void* record, Json& object, const std::string& name) {
                 WriteJson(JsonAccess::AddMember(object, name), std::invoke(get, *static_cast<const T*>(record)));
             }});
    }

    /// Puts the base's fields here. A later field with the same key replaces the base's.
    template <class Base>
    void Inherit()
    {
        PutAll(Fields<Base>::Of(), [](void* record) -> void* { return static_cast<Base*>(static_cast<T*>(record)); });
    }

    template <class Action>
    void AfterRead(Action action)
    {
        afterRead.push_back([action](void* record) { std::invoke(action, *static_cast<T*>(record)); });
    }

private:
    // Components are only read, which spares every one of them the code for writing.
    static constexpr bool IS_WRITTEN = !requires { typename T::OnlyRead; };

    template <class Value>
    static bool IsDefault(const Value& value)
    {
        if constexpr (requires { value.empty(); })
            return value.empty();
        else if constexpr (requires { value.IsNull(); })
            return value.IsNull();
        else if constexpr (requires { value.operator bool(); })
            return !value;
        else if constexpr (std::is_scalar_v<Value>)
            return value == Value{};
        else
            return false;
    }
};

template <class T>
concept Described = requires
{
    &T::Describe;
};

template <class T>
concept Writable = requires(Json& json, const T& value)
{
    Codec<T>::Write(json, value);
};

template <Described T>
struct Codec<T>
{
    static void Read(const Json& json, T& record) { Fields<T>::Of().ReadInto(&record, json); }
    static void Write(Json& json, const T& record) { Fields<T>::Of().WriteFrom(&record, json); }
};

template <>
struct Codec<bool>
{
    static void Read(const Json& json, bool& value) { value = JsonAccess::ReadFlag(json); }
    static void Write(Json& json, bool value) { JsonAccess::WriteFlag(json, value); }
};

template <std::integral T>
struct Codec<T>
{
    static void Read(const Json& json, T& value)
    {
        using Limits = std::numeric_limits<std::conditional_t<sizeof(T) == 8, std::int64_t, T>>;
        value = static_cast<T>(JsonAccess::ReadWhole(json, std::is_signed_v<T> ? Limits::min() : 0, Limits::max()));
    }

    static void Write(Json& json, T value) { JsonAccess::WriteWhole(json, static_cast<std::int64_t>(value)); }
};

template <std::floating_point T>
struct Codec<T>
{
    static void Read(const Json& json, T& value) { value = static_cast<T>(JsonAccess::ReadNumber(json)); }
    static void Write(Json& json, T value) { JsonAccess::WriteNumber(json, value); }
};

template <>
struct Codec<std::string>
{
    static void Read(const Json& json, std::string& value) { value = JsonAccess::ReadText(json); }
    static void Write(Json& json, const std::string& value) { JsonAccess::WriteText(json, value); }
};

template <>
struct Codec<RawJson>
{
    static void Read(const Json& json, RawJson& value);
    static void Write(Json& json, const RawJson& value);
};

template <>
struct Codec<Color>
{
    static void Read(const Json& json, Color& value);
};

/// `[left, bottom, right, top]`.
template <>
struct Codec<Rect>
{
    static void Read(const Json& json, Rect& value);
};

namespace JsonAccess
{

void ReadAxes(const Json& json, std::span<float> axes);
int ReadEnum(std::string_view text, const std::vector<std::string_view>& names);

}

template <glm::length_t AXES>
struct Codec<glm::vec<AXES, float>>
{
    static void Read(const Json& json, glm::vec<AXES, float>& value) { JsonAccess::ReadAxes(json, {&value[0], AXES}); }
};

template <class T>
    requires std::is_enum_v<T>
struct Codec<T>
{
    static T Parse(std::string_view text)
    {
        if constexpr (requires { EnumNames(T{}); })
            return static_cast<T>(JsonAccess::ReadEnum(text, EnumNames(T{})));
        else
            return static_cast<T>(JsonAccess::ReadEnum(text, {}));
    }

    static void Read(const Json& json, T& value) { value = Parse(JsonAccess::ReadText(json)); }
    static void Write(Json& json, T value) { JsonAccess::WriteWhole(json, static_cast<std::int64_t>(value)); }
};

template <class T>
struct Codec<std::optional<T>>
{
    static void Read(const Json& json, std::optional<T>& value) { ReadJson(json, value.emplace(T{})); }

    static void Write(Json& json, const std::optional<T>& value) requires Writable<T>
    {
        value ? WriteJson(json, *value) : JsonAccess::WriteNull(json);
    }
};

/// Reading makes a new record, so those who share the old one do not see it change.
template <class T>
struct Codec<std::shared_ptr<T>>
{
    static void Read(const Json& json, std::shared_ptr<T>& value)
    {
        auto made = std::make_shared<std::remove_const_t<T>>();
        ReadJson(json, *made);
        value = std::move(made);
    }

    static void Write(Json& json, const std::shared_ptr<T>& value) requires Writable<std::remove_const_t<T>>
    {
        value ? WriteJson(json, *value) : JsonAccess::WriteNull(json);
    }
};

template <class T>
struct Codec<std::vector<T>>
{
    static void Read(const Json& json, std::vector<T>& list)
    {
        list.clear();
        JsonAccess::ReadElements(json, [&](const Json& element) { ReadJson(element, list.emplace_back()); });
    }

    static void Write(Json& json, const std::vector<T>& list) requires Writable<T>
    {
        JsonAccess::WriteList(json);
        for (const T& element : list)
            WriteJson(JsonAccess::AddElement(json), element);
    }
};

template <class Map>
    requires(!Described<Map> && requires { typename Map::mapped_type; })
struct Codec<Map>
{
    using Key = typename Map::key_type;

    static void Read(const Json& json, Map& map)
    {
        map.clear();
        JsonAccess::ReadMembers(
            json, [&](const std::string& key, const Json& value) { ReadJson(value, map[ParseKey(key)]); });
    }

    static void Write(Json& json, const Map& map) requires Writable<typename Map::mapped_type>
    {
        JsonAccess::WriteObject(json);
        for (const auto& [key, value] : map)
        {
            if constexpr (std::is_same_v<Key, std::string>)
                WriteJson(JsonAccess::AddMember(json, key), value);
            else
                WriteJson(JsonAccess::AddMember(json, std::to_string(static_cast<std::int64_t>(key))), value);
        }
    }

private:
    static Key ParseKey(const std::string& key)
    {
        if constexpr (std::is_same_v<Key, std::string>)
            return key;
        else if constexpr (std::is_enum_v<Key>)
            return Codec<Key>::Parse(key);
        else if (const std::optional<Key> number = Strings::Parse<Key>(key))
            return *number;
        else
            throw JsonError("the key is not a number");
    }
};

}
