#pragma once

#include "engine/scene/Component.h"

namespace tillwave
{

/// One object of a template, with nested templates, parameters and repeats worked out.
struct TemplateNode
{
    struct Part
    {
        std::string TypeName;
        const ComponentType* Type;
        RawJson Values;
        bool Enabled = true;
    };

    /// Both throw `ContentError`.
    static TemplateNode FromFile(const std::string& key);
    static TemplateNode FromText(std::string_view text, const std::string& key);

    std::string Name;

    /// The template that first described this object.
    std::string Source;
    bool Active = true;
    int Layer = 0;
    Vec3 Position{0};
    Vec3 Angles{0};
    Vec3 Scale{1};
    std::vector<Part> Components;
    std::vector<TemplateNode> Children;
};

/// Makes the objects that a node describes.
class TemplateBuilder
{
public:
    /// With all fields and references set, but asleep: no hook has run.
    static Object& Build(const TemplateNode& node, Object* parent, Scene& scene);

    static void Wake(Object& top);

    /// Makes the children of a sleeping `top` the top objects of its scene instead, and wakes them.
    static void WakeAsScene(Object& top);

private:
    struct Unread;

    static Object& MakeTree(const TemplateNode& node, Object* parent, Scene& scene, std::vector<Unread>& unread);
};

}
