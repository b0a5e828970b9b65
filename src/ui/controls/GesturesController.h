#pragma once

#include "engine/async/Signal.h"
#include "engine/base/Math.h"

namespace tillwave
{

/// Named after the start as seen from the finger: a finger that moves left swipes `Right`.
enum class SwipeDirection
{
    Up,
    Down,
    Left,
    Right
};

struct GestureEvent
{
    SwipeDirection Direction;

    /// The start less the finger's position along that axis, in pixels.
    float Distance;

    float AbsDistance() const { return std::abs(Distance); }
};

/// Recognises swipes anywhere on the screen, except over UI that blocks them.
class GesturesController : public Lifetime
{
public:
    /// A gesture is a swipe once it has gone further than `threshold` pixels.
    GesturesController(float threshold, bool horizontal, bool vertical);

    void Dispose() { watching.Dispose(); }

    /// In each frame of a swipe, and at its release.
    Signal<const GestureEvent&> OnSwipe;
    Signal<const GestureEvent&> OnSwipeEnded;

private:
    void CheckGesture();
    void CheckSwipe(Vec2 endPosition, bool isComplete);

    float threshold;
    bool horizontal;
    bool vertical;
    Subscription watching;

    /// Nothing unless a press has been seen.
    std::optional<Vec2> startPosition;
    bool isSwipe = false;
};

}
