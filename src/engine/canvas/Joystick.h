#pragma once

#include "engine/canvas/EventSystem.h"

namespace tillwave
{

/// An on-screen stick: a handle that follows the finger within a round background. WASD and the arrows push it too,
/// whenever a finger could reach it.
class Joystick : public UiComponent, public PointerHandler, public DragHandler
{
public:
    static void Describe(Fields<Joystick>& fields);

    /// At most 1 long, and zero within the dead zone.
    Vec2 Direction() const { return direction; }
    float Horizontal() const { return direction.x; }
    float Vertical() const { return direction.y; }

    /// Screen pixels that the finger moves for a full push.
    float ScreenRadius() const;

    /// Back to rest; the finger that is down no longer counts.
    void Reset();

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool DragsAtOnce() const override { return true; }

    float DeadZone = 0;

protected:
    void OnDisabled() override;

    /// Each time the stick is pushed by a finger; `push` is 1 long at the background's edge.
    virtual void HandleInput(Vec2 push);

    /// Moves the background's centre under a screen point.
    void MoveBackgroundTo(Vec2 screenPoint);

    Ref<UiRect> background;
    Ref<UiRect> handle;

private:
    void OnUpdate() override;
    void Push(Vec2 push);

    /// How far the handle goes, as a share of the background's radius.
    float handleRange = 1;
    Vec2 direction{0};
    bool held = false;
    bool keysHeld = false;
    bool keysReach = false;
    double nextReachCheck = 0;
};

}
