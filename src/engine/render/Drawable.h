#pragma once

#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"

namespace tillwave
{

/// Later layers are drawn over earlier ones, whatever the orders within them.
enum class SortingLayer
{
    Default,
    HUD,
    Foreground
};

std::vector<std::string_view> EnumNames(SortingLayer);

/// A component, such as a canvas, that draws the drawables below its object itself.
class DrawHost
{
public:
    virtual ~DrawHost() = default;
};

/// Something flat and blended in the world, drawn after the models: by layer, by order, then from far to near.
class Drawable : public Component
{
public:
    static void Describe(Fields<Drawable>& fields);

    /// Adds its triangles. The list's plane is this object's XY plane, or faces the camera for a `Billboard`.
    virtual void Draw(DrawList& list) = 0;

    /// Whether a `DrawHost` above it does the drawing.
    bool IsHosted() const { return hosted; }

    SortingLayer Layer = SortingLayer::Default;
    int Order = 0;
    bool Billboard = false;

    /// Seen through models.
    bool OnTop = false;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnParentChanged() override;

private:
    bool hosted = false;
};

}
