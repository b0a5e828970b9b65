#pragma once

#include "engine/animation/Animator.h"
#include "engine/canvas/UiRect.h"
#include "engine/render/Drawable.h"

namespace tillwave
{

/// Draws the UI below its object and lets it be hit. The topmost canvas of a tree lies on the screen or in the world;
/// one further down can draw its part in a place of its own in the order, given by `Layer` and `Order`.
///
/// A screen canvas needs no camera. Its objects keep their world positions in canvas units, with the middle of the
/// screen at the canvas's own position, which should be the origin.
class Canvas : public Drawable, public DrawHost
{
public:
    static void Describe(Fields<Canvas>& fields);

    /// The topmost canvas at or above the object.
    static Ref<Canvas> RootOf(const Object& object);

    UiRect& GetRect() const { return UiRect::Of(GetObject()); }
    bool IsInWorld() const;

    /// Screen pixels to one unit of a screen canvas.
    float ScaleFactor() const;

    /// Between the world position of something on this canvas and where it is seen, in pixels.
    Vec2 WorldToScreen(Vec3 point) const;

    /// Nothing when the view passes a world canvas by.
    std::optional<Vec3> ScreenToWorld(Vec2 point) const;

    /// The point of an object's XY plane, in its own space, that is seen at a screen point.
    std::optional<Vec2> ScreenToPlane(const Object& object, Vec2 point) const;

    /// Turns `OverrideSorting` on.
    void SortAt(SortingLayer layer, int order);

    void Draw(DrawList& list) override;

    /// Whether a nested canvas goes by its own layer and order, and is free of the masks above it.
    bool OverrideSorting = false;

protected:
    void OnCreated() override { FitScreen(); }
    void OnEnabled() override;
    void OnDisabled() override;
    void OnParentChanged() override;

private:
    friend class Canvases;

    const Canvas& Root() const;

    /// From the world positions on a topmost canvas to homogeneous pixels.
    Mat4 Projection() const;

    /// Turns a billboard to the camera.
    Mat4 Facing() const;
    void FitScreen();

    bool inWorld = false;
};

/// Scales a screen canvas so that it is laid out for one size, whatever the screen's.
class CanvasScaler : public Component
{
public:
    static void Describe(Fields<CanvasScaler>& fields);

    float ScaleFor(Vec2 screenSize) const;

    Vec2 ReferenceResolution{1080, 1920};

    /// 0 keeps the reference width and 1 the height. Without it the canvas is never smaller than the reference.
    std::optional<float> Match;
};

/// What holds for all the UI at and below its object. Something invisible still takes hits.
class CanvasGroup : public Component, public IAnimatable
{
public:
    static void Describe(Fields<CanvasGroup>& fields);

    /// False when any enabled group at or above the object is not interactable.
    static bool AllowsInteraction(const Object& object);

    void SetAnimated(AnimatorName channel, float value) override;

    float Alpha = 1;
    bool Interactable = true;

    /// Without it the pointer passes through.
    bool BlocksInput = true;
};

/// Shows, and lets the pointer hit, only what lies within its rectangle.
class RectMask : public UiComponent
{
public:
    static void Describe(Fields<RectMask>& fields);

    Rect Opening() const { return Padding.Shrink(GetRect().LocalRect()); }

    Margins Padding;
};

}
