#pragma once

#include "engine/canvas/UiRect.h"

namespace tillwave
{

struct PointerEvent
{
    /// In screen pixels.
    Vec2 Position{0};
    Vec2 PressPosition{0};
    Vec2 Delta{0};

    /// The topmost UI object under the pointer.
    Ref<Object> Hovered;

    /// Something has taken this gesture as a drag.
    bool Dragging = false;
};

/// A press goes to the nearest object, from the one hit upwards, with an enabled handler, and to all its handlers.
/// The release goes to the same object wherever it happens, or early when another object takes the gesture as a drag.
class PointerHandler
{
public:
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}

    /// After a release over the pressed object that ends no drag.
    virtual void OnPointerClick(const PointerEvent&) {}

    /// For the object and everything below it as one; also while the pointer is held.
    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}

    /// Whether a press would do anything now. The events come either way.
    virtual bool AcceptsPress() const { return true; }

protected:
    ~PointerHandler() = default;
};

/// Drags and the wheel find their object in the same way as presses, and independently of them.
class DragHandler
{
public:
    /// At the press, before it is known whether a drag follows.
    virtual void OnGrab(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnWheel(Vec2 /*notches*/) {}

    /// Whether any movement is a drag, however short.
    virtual bool DragsAtOnce() const { return false; }

protected:
    ~DragHandler() = default;
};

/// An object's pointer events as signals, for code that is not on that object. Without listeners it still keeps
/// presses from reaching the objects above it.
class PointerEvents : public Component, public PointerHandler
{
public:
    static PointerEvents& Of(Object& object) { return object.GetOrAdd<PointerEvents>(); }

    void OnPointerDown(const PointerEvent& event) override { Down.Emit(event); }
    void OnPointerUp(const PointerEvent& event) override { Up.Emit(event); }
    void OnPointerClick(const PointerEvent& event) override { Clicked.Emit(event); }
    bool AcceptsPress() const override { return Down.HasListeners() || Up.HasListeners() || Clicked.HasListeners(); }

    Signal<const PointerEvent&> Down;
    Signal<const PointerEvent&> Up;
    Signal<const PointerEvent&> Clicked;
};

/// Turns the pointer into events on all canvases, for as long as it is enabled. Only the first one enabled works.
class EventSystem : public Component
{
public:
    static Ref<EventSystem> Current();

    /// The UI objects at a screen point, the topmost first.
    static std::vector<Ref<Object>> HitTest(Vec2 screenPoint);

    /// A screen point at which a press reaches the object or something below it; nothing when it is hidden or covered.
    static std::optional<Vec2> FindPressPoint(const Object& object);

    /// The objects that a press can reach now and that would accept it, in the order they are drawn.
    static std::vector<Ref<Object>> Pressables();

    /// The pixels that a held pointer must move to start a drag.
    float DragThreshold = 10;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void FollowPointer();
    void Hover(const Ref<Object>& hit);
    void Press();
    void Drag();
    void Release();

    PointerEvent event;
    std::vector<Ref<Object>> entered;
    Ref<Object> pressed;
    Ref<Object> grabbed;
    Subscription listening;
};

}
