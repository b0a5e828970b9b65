/*
 * Turns a node tree into live objects in two passes and wakes them afterwards. MakeTree creates
 * the objects and components first, then Build reads the component fields, so a field can refer to
 * an object anywhere in the copy. During the second pass a process-wide ReadingPlace tells
 * ResolveTemplatePath and Blueprint which object is being read. Template sets the pose between
 * Build and Wake.
 */
#include "engine/scene/Template.h"

#include "engine/scene/Blueprint.h"
#include "engine/scene/TemplateNode.h"
#include "engine/scene/World.h"

#include <fmt/core.h>

namespace tillwave
{
namespace
{

/// The object whose fields are being read, and the top of the copy that it is part of.
struct ReadingPlace
{
    Object* Self = nullptr;
    Object* Top = nullptr;
    const TemplateNode* Node = nullptr;
};

// Searches outwards: beneath Self, then Self, then the same for each parent up to Top. For a lamp
// in a room, "Door" is sought under the lamp first and then under the room. Stopping at Top keeps
// it from finding an object of that name outside the copy.
Object* FindNearest(const ReadingPlace& place, const std::string& name)
{
    for (Object* from = place.Self; from; from = from == place.Top ? nullptr : from->Parent())
    {
        if (const Ref<Object> found = from->FindDescendant(name))
            return found.Get();
        if (from->Name() == name)
            return from;
    }
    return nullptr;
}

void AddDescendants(const Object& object, std::vector<Object*>& found)
{
    for (Object* child : object.Children())
    {
        found.push_back(child);
        AddDescendants(*child, found);
    }
}

}

std::vector<Object*> ResolveTemplatePath(const std::string& path)
{
    const ReadingPlace& place = Process::Get<ReadingPlace>();
    if (!place.Self)
        throw JsonError("only a template can refer to an object");
    if (path.empty())
        return {};

    Object* object = place.Self;
    bool isFirst = true;
    for (const std::string& step : Strings::Split(path, '/'))
    {
        if (step == "*")
            return object->Children();
        if (step == "**")
        {
            std::vector<Object*> found;
            AddDescendants(*object, found);
            return found;
        }
        // Only a name as the very first step searches outwards. "Gun/Tip" may find Gun further up
        // the tree, while "./Gun" looks only beneath Self, because "." has used up the first step.
        if (step == "..")
            object = object->Parent();
        else if (step != ".")
            object = isFirst ? FindNearest(place, step) : object->FindDescendant(step).Get();
        if (!object)
            throw JsonError("there is no object \"" + path + "\"");
        isFirst = false;
    }
    return {object};
}

struct TemplateBuilder::Unread
{
    Component& Made;
    const TemplateNode::Part& Part;
    const TemplateNode& Node;
};

// Goes from parent to children, so Build later reads an object's components before those of the
// objects beneath it.
Object& TemplateBuilder::MakeTree(const TemplateNode& node, Object* parent, Scene& scene, std::vector<Unread>& unread)
{
    Object& object = World::Get().NewObject(node.Name);
    object.Link(parent, &scene);
    object.activeSelf = node.Active;
    object.layer = node.Layer;
    object.localPosition = node.Position;
    object.localRotation = node.Angles == Vec3(0) ? NO_ROTATION : Euler(node.Angles);
    object.localScale = node.Scale;
    for (const TemplateNode::Part& part : node.Components)
    {
        Component& made = object.Attach(part.Type->Make());
        made.enabled = part.Enabled;
        unread.push_back({made, part, node});
    }
    for (const TemplateNode& child : node.Children)
        MakeTree(child, &object, scene, unread);
    return object;
}

Object& TemplateBuilder::Build(const TemplateNode& node, Object* parent, Scene& scene)
{
    std::vector<Unread> unread;
    Object& top = MakeTree(node, parent, scene, unread);

    const StrictReading strict;
    ReadingPlace& place = Process::Get<ReadingPlace>();
    // Put back on success and on failure alike. A place left behind would point to objects and
    // nodes that may be gone, and paths would resolve outside of a read.
    const ReadingPlace outer = place;
    for (const auto& [made, part, owner] : unread)
    {
        place = {&made.GetObject(), &top, &owner};
        try
        {
            part.Type->Read(made, *part.Values);
        }
        catch (const std::exception& error)
        {
            const std::string source = owner.Source == node.Source ? "" : " (from " + owner.Source + ")";
            // Put together before DestroyNow, because the path comes from an object that the call
            // destroys.
            const ContentError failure(node.Source + ".json", fmt::format("{}{}: {}.{}", made.GetObject().Path(),
                                                                          source, part.TypeName, error.what()));
            place = outer;
            top.DestroyNow();
            throw failure;
        }
    }
    place = outer;
    return top;
}

void TemplateBuilder::Wake(Object& top)
{
    top.RefreshActive();
    if (top.parent)
        top.parent->Tell(&Component::OnChildrenChanged, "OnChildrenChanged");
}

void TemplateBuilder::WakeAsScene(Object& top)
{
    Scene& scene = top.GetScene();
    std::vector<Ref<Component>> affected;
    // Takes the list out first, so relinking a child can't disturb the loop and the top is
    // destroyed without them.
    for (Object* child : std::exchange(top.children, {}))
    {
        child->Link(nullptr, &scene);
        child->SpreadActive(affected);
    }
    top.DestroyNow();
    // Waits until all children are top objects, so no component is refreshed in a half-moved tree.
    for (const Ref<Component>& component : affected)
        if (component)
            component->Refresh();
}

Blueprint Blueprint::OfObjectBeingRead()
{
    Blueprint blueprint;
    // Copies the node with everything beneath it, so the blueprint doesn't depend on the life of
    // the template being read. Outside of a read it stays empty, and Instantiate then throws.
    if (const TemplateNode* node = Process::Get<ReadingPlace>().Node)
        blueprint.node = std::make_shared<TemplateNode>(*node);
    return blueprint;
}

Object& Blueprint::Instantiate(Object* parent) const
{
    if (!node)
        throw std::logic_error("Only an object from a template can be copied");
    Object& top = TemplateBuilder::Build(*node, parent, Scene::Active());
    TemplateBuilder::Wake(top);
    return top;
}

Asset<Template> Template::Load(const std::string& key)
{
    const std::optional<std::string> text = Content::Read(key + ".json");
    return text ? Parse(*text, key) : nullptr;
}

Asset<Template> Template::Parse(std::string_view text, const std::string& key)
{
    TemplateNode top = TemplateNode::FromText(text, key);
    // A top that draws on another template carries that one's key, while Build has to name this
    // file in its errors.
    top.Source = key;

    const auto made = std::make_shared<Template>();
    made->key = key;
    made->root = std::make_shared<TemplateNode>(std::move(top));
    return made;
}

Object& Template::Instantiate(const Placement& placement) const
{
    Object& top = TemplateBuilder::Build(*root, placement.Parent, Scene::Active());
    if (placement.Position)
        top.SetPosition(*placement.Position);
    if (placement.Rotation)
        top.SetRotation(*placement.Rotation);
    TemplateBuilder::Wake(top);
    return top;
}

}
