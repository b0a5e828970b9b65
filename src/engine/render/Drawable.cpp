/*
 * Keeps the `Stage`'s list of enabled drawables up to date, and remembers for each whether a
 * `DrawHost` above it draws it.
 */
#include "engine/render/Drawable.h"

#include "engine/render/Stage.h"

namespace tillwave
{

std::vector<std::string_view> EnumNames(SortingLayer)
{
    return {"Default", "HUD", "Foreground"};
}

void Drawable::Describe(Fields<Drawable>& fields)
{
    fields.Add("layer", &Drawable::Layer);
    fields.Add("order", &Drawable::Order);
    fields.Add("billboard", &Drawable::Billboard);
    fields.Add("onTop", &Drawable::OnTop);
}

void Drawable::OnEnabled()
{
    Stage::Get().Drawables.push_back(this);
    // Named in full, so that a derived class's override is not run here.
    Drawable::OnParentChanged();
}

void Drawable::OnDisabled()
{
    std::erase(Stage::Get().Drawables, this);
}

void Drawable::OnParentChanged()
{
    const Object* parent = GetObject().Parent();
    // An object without a parent is not hosted.
    hosted = parent && parent->GetInParents<DrawHost>();
}

}
