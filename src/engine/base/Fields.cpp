/*
 * Reads and writes records through lists of type-erased functions, which `Fields` fills once for
 * each type. Reading goes through the JSON's members and hands each to the field with its key;
 * writing goes through the fields in their listed order. Inherited fields are wrapped so that they
 * receive a pointer to the base part of the record. The codecs and axis and enum helpers below
 * turn single values into their types.
 */
#include "engine/base/Fields.h"

#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

// A count rather than a flag, so that the end of a nested `StrictReading` does not lift the outer
// one.
thread_local int strictReaders = 0;

}

StrictReading::StrictReading()
{
    ++strictReaders;
}

StrictReading::~StrictReading()
{
    --strictReaders;
}

void FieldList::ReadInto(void* record, const Json& json) const
{
    JsonAccess::ReadMembers(json, [&](const std::string& key, const Json& value) {
        if (const auto field = std::ranges::find(fields, key, &Field::Key); field != fields.end())
            field->Reader(record, value);
        else if (strictReaders > 0)
            throw JsonError("no such field");
    });
    // These run after all members are set, so a check may compare fields whatever their order in
    // the JSON. They also run when no member was given.
    for (const auto& action : afterRead)
        action(record);
}

void FieldList::WriteFrom(const void* record, Json& json) const
{
    JsonAccess::WriteObject(json);
    for (const Field& field : fields)
        if (field.Writer)
            field.Writer(record, json, field.Key);
}

void FieldList::Put(Field field)
{
    // A replacement keeps the old field's place, and so its place in the written JSON.
    if (const auto same = std::ranges::find(fields, field.Key, &Field::Key); same != fields.end())
        *same = std::move(field);
    else
        fields.push_back(std::move(field));
}

// `toBase` is needed because a base part may lie at another address than the record, which a bare
// `void*` cannot tell.
void FieldList::PutAll(const FieldList& base, void* (*toBase)(void*))
{
    // The base's list is a static that outlives every use of this one.
    for (const Field& inherited : base.fields)
    {
        Field field{inherited.Key,
                    [&inherited, toBase](void* record, const Json& json) { inherited.Reader(toBase(record), json); }};
        if (inherited.Writer)
            field.Writer = [&inherited, toBase](const void* record, Json& object, const std::string& key) {
                // The cast only serves `toBase`, which takes a mutable pointer; the writer gets
                // the result as const again.
                inherited.Writer(toBase(const_cast<void*>(record)), object, key);
            };
        Put(std::move(field));
    }
    for (const auto& action : base.afterRead)
        afterRead.push_back([&action, toBase](void* record) { action(toBase(record)); });
}

void Codec<RawJson>::Read(const Json& json, RawJson& value)
{
    value = RawJson(json);
}

void Codec<RawJson>::Write(Json& json, const RawJson& value)
{
    json = *value;
}

void Codec<Color>::Read(const Json& json, Color& value)
{
    const std::string text = JsonAccess::ReadText(json);
    const std::optional<Color> color = Color::Parse(text);
    if (!color)
        throw JsonError("\"" + text + "\" is not a colour");
    value = *color;
}

void Codec<Rect>::Read(const Json& json, Rect& value)
{
    const auto edges = FromJson<Vec4>(json);
    value = {{edges.x, edges.y}, {edges.z, edges.w}};
}

void JsonAccess::ReadAxes(const Json& json, std::span<float> axes)
{
    if (json.is_array() && json.size() != axes.size())
        throw JsonError("expected " + std::to_string(axes.size()) + " numbers");
    // A single number fills every axis: 2 read into three axes gives 2, 2, 2.
    for (std::size_t axis = 0; axis < axes.size(); ++axis)
        axes[axis] = static_cast<float>(ReadNumber(json.is_array() ? json[axis] : json));
}

// A name gives its index in `names`, and names are tried before numbers. With an empty list only
// numbers are accepted.
int JsonAccess::ReadEnum(std::string_view text, const std::vector<std::string_view>& names)
{
    if (const auto name = std::ranges::find(names, text); name != names.end())
        return static_cast<int>(name - names.begin());
    if (const std::optional<int> number = Strings::Parse<int>(text))
        return *number;
    throw JsonError("\"" + std::string(text) + "\" is not one of the choices");
}

}
