/*
 * Expands template JSON into a finished tree of nodes. For a file, Top works out the parameters,
 * substitutes them throughout and hands the result to Node, which starts from a nested template if
 * one is named and lays its own fields over it through Change. Children lead back to Node and
 * nested templates to Top, so the whole is one recursion. An Expander keeps the parsed files and
 * the stack of open keys for one such run.
 */
#include "engine/scene/TemplateNode.h"

#include "engine/assets/Content.h"

#include <cctype>
#include <map>

#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

constexpr int MAX_NESTING = 32;
constexpr const char* COUNTER = "i";

std::string Interpolate(std::string text, const Json& values)
{
    // In "Door${i}" with i at 3, `at` is 4 and `end` is 7, so the name is the one character at 6
    // and the text becomes "Door3". Moving past the replacement keeps a value that itself holds
    // "${" from being expanded again.
    for (std::size_t at = text.find("${"); at != std::string::npos; at = text.find("${", at))
    {
        const std::size_t end = text.find('}', at);
        const auto value = end == std::string::npos ? values.end() : values.find(text.substr(at + 2, end - at - 2));
        if (value == values.end())
        {
            at += 2;
            continue;
        }
        const std::string replacement = JsonAccess::ReadText(*value);
        text.replace(at, end + 1 - at, replacement);
        at += replacement.size();
    }
    return text;
}

enum class Repeats
{
    Enter,

    /// An inner repeat has a counter of its own.
    Leave
};

/// Names that `values` lacks are left for a later pass.
Json Substitute(const Json& json, const Json& values, Repeats repeats = Repeats::Enter)
{
    if (json.is_string())
    {
        const auto& text = json.get_ref<const std::string&>();
        // A string that is nothing but "$i" takes the value with its type, such as the number 3,
        // whereas "${i}" gives the text "3".
        const auto whole = text.starts_with('$') ? values.find(text.substr(1)) : values.end();
        return whole != values.end() ? *whole : Json(Interpolate(text, values));
    }
    if (json.is_primitive() || (repeats == Repeats::Leave && json.contains("repeat")))
        return json;

    Json result(json.type());
    if (json.is_array())
        for (const Json& element : json)
            result.push_back(Substitute(element, values, repeats));
    else
        for (const auto& [key, value] : json.get_ref<const Json::object_t&>())
            JsonAccess::AddMember(result, Interpolate(key, values)) = Substitute(value, values, repeats);
    return result;
}

// Null, false, 0 and empty text count as unset. An empty array counts as set, and so does a
// "$name" that nothing has replaced.
bool IsSet(const Json& value)
{
    return !value.is_null() && value != false && value != 0 && value != "";
}

bool IsWanted(const Json& object)
{
    return IsSet(object.value("if", Json(true))) && !IsSet(object.value("unless", Json(false)));
}

struct Repeat
{
    RawJson Count;
    Vec3 Step{0};
    std::vector<Vec3> At;

    static void Describe(Fields<Repeat>& fields)
    {
        fields.Add("count", &Repeat::Count);
        fields.Add("step", &Repeat::Step);
        fields.Add("at", &Repeat::At);
    }

    std::vector<Vec3> Offsets() const
    {
        // The places in `at` come first, then those from the count: 3 with a step of (2, 0, 0)
        // adds x offsets of 0, 2 and 4.
        std::vector<Vec3> offsets = At;
        if (!Count->is_array())
        {
            for (int index = 0, count = FromJson<int>(*Count); index < count; ++index)
                offsets.push_back(Step * static_cast<float>(index));
            return offsets;
        }
        const glm::ivec3 grid = FromJson<Vec3>(*Count);
        // Fills x first, then z, then y. In a grid of (2, 3, 2), index 7 gives x = 7 % 2 = 1, y =
        // 7 / 4 = 1 and z = 7 / 2 % 2 = 1.
        for (int index = 0; index < grid.x * grid.y * grid.z; ++index)
            offsets.push_back(Step * Vec3(index % grid.x, index / (grid.x * grid.z), index / grid.x % grid.z));
        return offsets;
    }
};

// Searches level by level, so the match closest to `from` wins. `from` itself is not a candidate.
TemplateNode* FindNode(TemplateNode& from, const std::string& name)
{
    std::vector<TemplateNode*> queue{&from};
    for (std::size_t index = 0; index < queue.size(); ++index)
    {
        for (TemplateNode& child : queue[index]->Children)
        {
            if (child.Name == name)
                return &child;
            queue.push_back(&child);
        }
    }
    return nullptr;
}

void MergeComponent(TemplateNode::Part& part, const Json& values)
{
    if (!values.is_object())
        throw JsonError("expected an object");
    Json& merged = part.Values.Edit();
    // Objects merge member by member at any depth: {"size": {"x": 1, "y": 2}} changed by {"size":
    // {"y": 5}} keeps its x. Arrays are replaced whole.
    if (merged.is_null())
        merged = values;
    else
        merged.update(values, true);
    // This belongs to the part and not to the component's fields, so it is taken out before the
    // type reads the values. When it is absent, the earlier setting stays.
    if (const auto enabled = merged.find("enabled"); enabled != merged.end())
    {
        ReadJson(*enabled, part.Enabled);
        merged.erase("enabled");
    }
}

// The kind of value picks the action. Null removes every component of the type, an array removes
// them and adds one for each element, and an object merges into the first one or adds it.
void ChangeComponents(TemplateNode& node, const std::string& typeName, const Json& change)
{
    const ComponentType* type = ComponentType::Find(typeName);
    if (!type)
        throw JsonError("no such component");
    if (change.is_null() || change.is_array())
        std::erase_if(node.Components, [type](const TemplateNode::Part& part) { return part.Type == type; });

    if (change.is_array())
        JsonAccess::ReadElements(
            change, [&](const Json& values) { MergeComponent(node.Components.emplace_back(typeName, type), values); });
    else if (!change.is_null())
    {
        const auto existing = std::ranges::find(node.Components, type, &TemplateNode::Part::Type);
        MergeComponent(existing != node.Components.end() ? *existing : node.Components.emplace_back(typeName, type),
                       change);
    }
}

/// Works out one template, reading each file that it draws on once.
class Expander
{
public:
    TemplateNode File(const std::string& key, const Json& arguments)
    {
        // Keeps the parsed JSON and not the node, since each use may pass other arguments. Top
        // still reads the entry while nested calls add files, which a std::map allows without
        // moving its elements.
        auto file = files.find(key);
        if (file == files.end())
        {
            const std::optional<std::string> text = Content::Read(key + ".json");
            if (!text)
                throw JsonError("there is no template \"" + key + "\"");
            file = files.emplace(key, Parse(*text, key)).first;
        }
        return Top(file->second, key, arguments);
    }

    static Json Parse(std::string_view text, const std::string& key)
    try
    {
        return ParseJson(text);
    }
    catch (const JsonError& error)
    {
        throw ContentError(key + ".json", error.what());
    }

    TemplateNode Top(const Json& file, const std::string& key, const Json& arguments)
    {
        // The stack holds the files now open, so 33 can be nested and the next one throws. Without
        // the limit a template that contains itself would recurse until the call stack ran out.
        if (sources.size() > MAX_NESTING)
            throw JsonError("\"" + key + "\" contains itself");
        // Stands before the try, so a wrong argument to a nested template is reported against the
        // file that passed it.
        const Json values = Parameters(file, key, arguments);
        try
        {
            sources.push_back(key);
            TemplateNode node = values.empty() ? Node(file) : Node(Substitute(file, values));
            sources.pop_back();
            // Asks the file and not the node, because a nested template has already named the
            // node. The key "props/lamp" gives "lamp".
            if (!file.contains("name"))
                node.Name = key.substr(key.rfind('/') + 1);
            return node;
        }
        catch (const JsonError& error)
        {
            throw ContentError(key + ".json", error.what());
        }
    }

private:
    static Json Parameters(const Json& file, const std::string& key, const Json& arguments)
    {
        const Json defaults = file.contains("params") ? file["params"] : Json::object();
        JsonAccess::ReadMembers(arguments, [&](const std::string& name, const Json&) {
            if (!defaults.contains(name))
                throw JsonError("\"" + key + "\" has no such parameter");
        });

        // A default may draw on the parameters before it.
        Json values = Json::object();
        JsonAccess::ReadMembers(defaults, [&](const std::string& name, const Json& fallback) {
            Json value = arguments.contains(name) ? arguments[name] : Substitute(fallback, values);
            JsonAccess::AddMember(values, name) = std::move(value);
        });
        return values;
    }

    TemplateNode Node(const Json& json)
    {
        TemplateNode node{.Source = sources.back()};
        if (json.contains("template"))
            node = File(JsonAccess::ReadText(json["template"]), json.contains("with") ? json["with"] : Json::object());
        Change(node, json);
        return node;
    }

    void Change(TemplateNode& node, const Json& json)
    {
        JsonAccess::ReadMembers(json, [&](const std::string& key, const Json& value) {
            // A capital first letter marks a component type. Other keys must be among those below,
            // so a misspelt one fails instead of being passed over.
            if (!key.empty() && std::isupper(static_cast<unsigned char>(key.front())))
                ChangeComponents(node, key, value);
            else if (key == "name")
                ReadJson(value, node.Name);
            else if (key == "active")
                ReadJson(value, node.Active);
            else if (key == "layer")
                ReadJson(value, node.Layer);
            else if (key == "position")
                ReadJson(value, node.Position);
            else if (key == "rotation")
                ReadJson(value, node.Angles);
            else if (key == "scale")
                ReadJson(value, node.Scale);
            else if (key == "children")
                AddChildren(node, value);
            else if (key == "overrides")
                JsonAccess::ReadMembers(
                    value, [&](const std::string& path, const Json& change) { Change(Below(node, path), change); });
            else if (key != "template" && key != "with" && key != "params" && key != "if" && key != "unless")
                throw JsonError("no such field");
        });
    }

    // A step may skip levels: "Arm/Hand" finds a Hand at any depth beneath the first Arm.
    static TemplateNode& Below(TemplateNode& top, const std::string& path)
    {
        TemplateNode* node = &top;
        for (const std::string& name : Strings::Split(path, '/'))
            if (node = FindNode(*node, name); !node)
                throw JsonError("no such object");
        return *node;
    }

    void AddChildren(TemplateNode& parent, const Json& json)
    {
        // A list within the list goes to the same parent, so one array parameter can stand for
        // several children.
        if (json.is_array())
            return JsonAccess::ReadElements(json, [&](const Json& child) { AddChildren(parent, child); });
        // For a child with a repeat this decides once for all copies, before there is a counter.
        if (json.is_null() || (json.is_object() && !IsWanted(json)))
            return;
        if (!json.contains("repeat"))
            return parent.Children.push_back(Node(json));

        Json pattern = json;
        // Has to go before the substitution, which with Leave returns an object that has a repeat
        // unchanged. Change would also reject the key.
        pattern.erase("repeat");
        int counter = 0;
        const StrictReading strict;
        // The counter starts at 1 and the offsets of a count at 0. Each offset is added to the
        // child's own position, so x = 1 with a count of 2 and an x step of 2 gives copies at 1
        // and 3.
        for (const Vec3 offset : FromJson<Repeat>(json["repeat"]).Offsets())
            parent.Children.emplace_back(Node(Substitute(pattern, {{COUNTER, ++counter}}, Repeats::Leave))).Position +=
                offset;
    }

    std::map<std::string, Json> files;
    std::vector<std::string> sources;
};

}

TemplateNode TemplateNode::FromFile(const std::string& key)
{
    const std::optional<std::string> text = Content::Read(key + ".json");
    if (!text)
        throw ContentError(key + ".json", "no such file");
    return FromText(*text, key);
}

TemplateNode TemplateNode::FromText(std::string_view text, const std::string& key)
{
    return Expander().Top(Expander::Parse(text, key), key, Json::object());
}

}
