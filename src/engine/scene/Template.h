#pragma once

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"

#include <optional>

namespace tillwave
{

/// Where a copy of a template goes. It has its pose before any hook runs.
struct Placement
{
    /// The top of the active scene when null.
    Object* Parent = nullptr;

    /// In the world; the template's own local pose when left out.
    std::optional<Vec3> Position;
    std::optional<Quat> Rotation;
};

/// A tree of objects with their components, read from JSON, of which copies are made. See docs/content.md.
class Template
{
public:
    static Asset<Template> Load(const std::string& key);

    /// From text instead of a file; `key` names it in errors.
    static Asset<Template> Parse(std::string_view text, const std::string& key = "template");

    const std::string& Key() const { return key; }

    /// Makes a copy and runs its creation hooks. Throws `ContentError`, leaving nothing behind, for a bad field.
    Object& Instantiate(const Placement& placement) const;
    Object& Instantiate(Object* parent = nullptr) const { return Instantiate(Placement{parent}); }

    /// The T on the top object of a new copy; empty when it has none.
    template <class T>
    Ref<T> Instantiate(Object* parent = nullptr) const
    {
        return Instantiate(parent).template Get<T>();
    }

private:
    std::string key;
    std::shared_ptr<const struct TemplateNode> root;
};

}
