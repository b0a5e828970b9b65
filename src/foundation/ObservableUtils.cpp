/*
 * Turns the polled state of the pointer into subscriptions. The checks that watch a rectangle
 * share one routine, which runs them each frame until that object is gone. A click on an image
 * comes from its pointer events instead, and the wait for a predicate is a routine without a
 * watched object.
 */
#include "foundation/ObservableUtils.h"

#include "engine/async/Schedule.h"
#include "engine/base/Input.h"
#include "engine/canvas/EventSystem.h"
#include "foundation/Util.h"

namespace tillwave::ObservableUtils
{
namespace
{

/// In pixels; a release this far from its press ends a drag.
constexpr float DRAG_DISTANCE = 10;

Subscription EachFrameOf(Owner owner, Object& rect, Action check)
{
    return Schedule::Routine(std::move(owner), [watched = Ref(rect), check = std::move(check)] {
        if (watched)
            check();
        // Returning true ends the routine. The reference is tested again after the check, because
        // the check itself may have destroyed the rectangle.
        return !watched;
    });
}

bool IsPointerIn(Object& rect)
{
    return UiRect::Of(rect).ContainsScreenPoint(Input::PointerPosition());
}

}

Subscription DoWhenClickedOutside(Owner owner, Object& rect, Action action)
{
    // The bare reference to `rect` is used only inside the check, which is skipped once the
    // rectangle is gone.
    return DoWhenMouseDown(std::move(owner), rect, [&rect, action = std::move(action)] {
        if (!IsPointerIn(rect))
            action();
    });
}

Subscription DoWhenMouseDown(Owner owner, Object& rect, Action action)
{
    return EachFrameOf(std::move(owner), rect, [action = std::move(action)] {
        if (Input::WentDown())
            action();
    });
}

Subscription DoWhenMouseScroll(Owner owner, Object& rect, std::function<void(float)> action)
{
    return EachFrameOf(std::move(owner), rect, [action = std::move(action)] {
        if (const float delta = Input::ScrollDelta().y; delta != 0)
            action(delta);
    });
}

Subscription DoWhenMouseClickOutsideOfRectOrNotOverUI(Owner owner, Object& rect, std::function<void(float)> action)
{
    return EachFrameOf(std::move(owner), rect, [&rect, action = std::move(action), pressedAt = Vec2(0)]() mutable {
        if (Input::WentDown())
            pressedAt = Input::PointerPosition();
        if (!Input::WentUp())
            return;
        // A press at (100, 100) released at (106, 108) travelled exactly 10 pixels, which already
        // counts as a drag.
        const float distance = glm::distance(pressedAt, Input::PointerPosition());
        // Both conditions must hold to reject a click: a release over UI outside the rectangle
        // still counts.
        if (distance < DRAG_DISTANCE && !(Util::IsPointerOverUIObject() && IsPointerIn(rect)))
            action(distance);
    });
}

Subscription OnClickAsObservable(Owner owner, Object& image, Action action)
{
    // Only the pressed object hears of a release, once for each press.
    auto onRelease = [&image, action = std::move(action)](const PointerEvent& event) {
        if (event.Hovered && event.Hovered->IsWithin(image))
            action();
    };
    return PointerEvents::Of(image).Up.Add(std::move(owner), onRelease);
}

Subscription DoOnceWhenPredicateTrue(Owner owner, std::function<bool()> predicate, Action action)
{
    return Schedule::Routine(std::move(owner), [predicate = std::move(predicate), action = std::move(action)] {
        // False keeps the routine waiting; the true after the action ends it, so the action runs
        // once at most.
        if (!predicate())
            return false;
        Log::Guard(action);
        return true;
    });
}

}
