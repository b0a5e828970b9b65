/*
 * Polls the pointer once a frame and turns its path since the press into swipe events. A press
 * stores the start, later frames measure against it, and the release reports the end.
 */
#include "ui/controls/GesturesController.h"

#include "engine/base/Input.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"

namespace tillwave
{

GesturesController::GesturesController(float threshold, bool horizontal, bool vertical)
    : threshold(threshold), horizontal(horizontal), vertical(vertical),
      watching(Utils::ForEachFrame(this, [this] { CheckGesture(); }))
{
}

void GesturesController::CheckGesture()
{
    if (!Input::IsHeld() && !Input::WentUp())
        return;
    const bool blocked = Util::IsPointerOverBlockSwipeObject();
    if (Input::WentDown())
    {
        // A press over a blocker leaves no start, so the whole gesture is ignored even if the
        // finger moves off it.
        startPosition = blocked ? std::nullopt : std::optional(Input::PointerPosition());
        isSwipe = false;
    }
    else if (startPosition && !blocked)
        CheckSwipe(Input::PointerPosition(), Input::WentUp());
}

void GesturesController::CheckSwipe(Vec2 endPosition, bool isComplete)
{
    const Vec2 way = *startPosition - endPosition;
    // Once passed, the threshold stays passed until the next press, even if the finger returns.
    isSwipe = isSwipe || glm::length(way) > threshold;
    // An axis that is switched off counts as 0. Ties, including 0 with 0, report nothing.
    const Vec2 counted = glm::abs(way) * Vec2(horizontal, vertical);
    if (!isSwipe || counted.x == counted.y)
        return;

    // From (300, 500) to (180, 480) the way is (120, 20): `Right` with a distance of 120.
    const GestureEvent gesture = counted.x > counted.y
                                     ? GestureEvent{way.x > 0 ? SwipeDirection::Right : SwipeDirection::Left, way.x}
                                     : GestureEvent{way.y > 0 ? SwipeDirection::Up : SwipeDirection::Down, way.y};
    (isComplete ? OnSwipeEnded : OnSwipe).Emit(gesture);
}

}
