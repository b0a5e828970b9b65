#pragma once

#include "engine/canvas/EventSystem.h"

namespace tillwave
{

/// Moves a content rectangle within a viewport by dragging and the wheel, with inertia and springy ends.
class ScrollView : public UiComponent, public DragHandler
{
public:
    static void Describe(Fields<ScrollView>& fields);

    const Ref<UiRect>& Content() const { return content; }

    /// Its own rectangle unless another is set.
    UiRect& Viewport() const { return viewport ? *viewport : GetRect(); }

    /// (0, 0) shows the content's bottom left corner and (1, 1) its top right one.
    Vec2 NormalizedPosition() const;

    void StopMovement() { velocity = Vec2(0); }

    void OnGrab(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnWheel(Vec2 notches) override;

    bool Horizontal = false;
    bool Vertical = true;

    /// With the normalised position, in each frame in which the content moved or a size changed.
    Signal<Vec2> ValueChanged;

protected:
    void OnDisabled() override;

private:
    void OnLateUpdate() override;
    void Coast(float seconds);
    bool Scrolls(Axis axis) const { return axis == HORIZONTAL ? Horizontal : Vertical; }

    /// In the viewport's space, and at least as large as the viewport.
    Rect ContentBounds() const;

    /// The move that would bring the content back within its limits, after it has been moved by `shift`.
    Vec2 Overshoot(Vec2 shift = Vec2(0)) const;

    Ref<UiRect> content;
    Ref<UiRect> viewport;
    bool elastic = true;
    bool inertia = true;

    bool dragging = false;
    Vec2 dragStart{0};
    Vec2 contentStart{0};
    Vec2 velocity{0};
    Vec2 lastPosition{0};
    Rect lastBounds;
    Rect lastView;
};

}
