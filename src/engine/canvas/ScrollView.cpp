/*
 * Moves the content by drags, wheel notches and leftover speed, and keeps it within the viewport.
 * Each of these works out a wanted shift of the anchored position and lets Overshoot tell how far
 * that goes past an end. The late update samples the speed while a drag lasts and otherwise lets
 * Coast spend it, so a release carries on at the drag's pace. It then compares the content's
 * bounds and the view with those of the last update to decide whether to emit ValueChanged.
 */
#include "engine/canvas/ScrollView.h"

#include "engine/base/Time.h"

namespace tillwave
{

namespace
{

const RegisterComponents<ScrollView> registered;

/// The share of its speed that coasting content keeps over a second.
constexpr float GLIDE = 0.135f;
constexpr float SPRING_TIME = 0.1f;
constexpr float REST_SPEED = 1;
constexpr float WHEEL_STEP = 120;

/// How far the content gives when it is pulled `distance` past its end: ever less, and never a whole view.
float Stretch(float distance, float viewLength)
{
    // A pull of 100 in a view of 400 gives 1 - 1 / 1.1375, about 0.12 of the view, so the content
    // moves some 48.
    return std::copysign((1 - 1 / (std::abs(distance) * 0.55f / std::max(viewLength, 1.f) + 1)) * viewLength, distance);
}

}

void ScrollView::Describe(Fields<ScrollView>& fields)
{
    fields.Add("content", &ScrollView::content);
    fields.Add("viewport", &ScrollView::viewport);
    fields.Add("horizontal", &ScrollView::Horizontal);
    fields.Add("vertical", &ScrollView::Vertical);
    fields.Add("elastic", &ScrollView::elastic);
    fields.Add("inertia", &ScrollView::inertia);
}

Rect ScrollView::ContentBounds() const
{
    // Local poses, unlike world ones, stay usable while a window around it is scaled to nothing.
    Rect bounds = content->LocalRect();
    // Each step takes the bounds from an object's own space into its parent's, until they are in
    // the viewport's.
    for (const Object* step = &content->GetObject(); step && step != &Viewport().GetObject(); step = step->Parent())
    {
        const Vec2 offset = step->LocalPosition();
        const Vec2 scale = step->LocalScale();
        bounds = {offset + bounds.Min * scale, offset + bounds.Max * scale};
    }
    // Content smaller than the view is padded to its size, split by the pivot: 300 in a view of
    // 400 with a pivot at the top gets all 100 below it, and so rests at the top.
    const Vec2 lacking = glm::max(Viewport().Size() - bounds.Size(), Vec2(0));
    return {bounds.Min - lacking * content->Pivot(), bounds.Max + lacking * (1.f - content->Pivot())};
}

Vec2 ScrollView::Overshoot(Vec2 shift) const
{
    const Rect bounds = ContentBounds();
    const Rect view = Viewport().LocalRect();
    // The low end may not lie above the view's low end, nor the high end below its high end. With
    // a view of 0..400, bounds of 0..1000 and a shift of 50, the way back is -50.
    Vec2 back = glm::min(view.Min - bounds.Min - shift, Vec2(0)) + glm::max(view.Max - bounds.Max - shift, Vec2(0));
    // Tiny remainders become exactly 0, because Coast compares with 0 to know that it can rest.
    for (const Axis axis : {HORIZONTAL, VERTICAL})
        if (!Scrolls(axis) || std::abs(back[axis]) < 0.001f)
            back[axis] = 0;
    return back;
}

Vec2 ScrollView::NormalizedPosition() const
{
    if (!content)
        return Vec2(0);
    const Rect bounds = ContentBounds();
    const Rect view = Viewport().LocalRect();
    Vec2 position(0);
    // With nothing hidden the position stays 0, which also avoids dividing by zero.
    for (const Axis axis : {HORIZONTAL, VERTICAL})
        if (const float hidden = bounds.Size()[axis] - view.Size()[axis]; hidden > 0.01f)
            position[axis] = (view.Min[axis] - bounds.Min[axis]) / hidden;
    return position;
}

void ScrollView::OnGrab(const PointerEvent&)
{
    StopMovement();
}

void ScrollView::OnBeginDrag(const PointerEvent& event)
{
    // Starting from the press makes the content follow the movement made before the drag began,
    // too.
    const std::optional<Vec2> point = Viewport().ScreenToLocal(event.PressPosition);
    dragging = point && content;
    if (!dragging)
        return;
    dragStart = *point;
    contentStart = content->AnchoredPosition();
}

void ScrollView::OnDrag(const PointerEvent& event)
{
    const std::optional<Vec2> point = Viewport().ScreenToLocal(event.Position);
    if (!dragging || !point)
        return;
    const Vec2 now = content->AnchoredPosition();
    // The shift is taken from the start of the drag and not from the last event. Otherwise content
    // already held back by the stretch would be stretched again with each event.
    const Vec2 shift = (contentStart + *point - dragStart - now) * Vec2(Horizontal, Vertical);
    const Vec2 back = Overshoot(shift);
    const Vec2 view = Viewport().Size();
    const Vec2 give = elastic ? Vec2(Stretch(back.x, view.x), Stretch(back.y, view.y)) : Vec2(0);
    // Adding `back` alone would stop at the end; taking off `give`, which has the same sign,
    // leaves the content a little past it.
    content->SetAnchoredPosition(now + shift + back - give);
}

void ScrollView::OnEndDrag(const PointerEvent&)
{
    dragging = false;
    if (!inertia)
        StopMovement();
}

void ScrollView::OnWheel(Vec2 notches)
{
    if (!content)
        return;
    // One wheel serves both directions: it scrolls vertically where that is allowed, and sideways
    // only if not.
    const Vec2 shift = (Vertical ? Vec2(0, -notches.y) : Vec2(Horizontal ? notches.y : 0, 0)) * WHEEL_STEP;
    StopMovement();
    content->SetAnchoredPosition(content->AnchoredPosition() + shift + Overshoot(shift));
}

void ScrollView::OnDisabled()
{
    dragging = false;
    StopMovement();
}

void ScrollView::OnLateUpdate()
{
    const float seconds = Time::Delta(Clock::Real);
    if (!content || seconds <= 0)
        return;
    // The speed is blended in, a sixth per frame at 60 frames a second, so that one uneven frame
    // does not decide the throw.
    if (dragging)
        velocity = Lerp(velocity, (content->AnchoredPosition() - lastPosition) / seconds, seconds * 10);
    else
        Coast(seconds);
    lastPosition = content->AnchoredPosition();

    const Rect bounds = ContentBounds();
    const Rect view = Viewport().LocalRect();
    if (bounds == lastBounds && view == lastView)
        return;
    lastBounds = bounds;
    lastView = view;
    ValueChanged.Emit(NormalizedPosition());
}

void ScrollView::Coast(float seconds)
{
    const Vec2 back = Overshoot();
    if (back == Vec2(0) && velocity == Vec2(0))
        return;

    Vec2 shift(0);
    for (const Axis axis : {HORIZONTAL, VERTICAL})
    {
        // Further than half a unit past an end the spring takes over; closer, the rest is covered
        // in one step and the speed dropped.
        if (elastic && std::abs(back[axis]) > 0.5f)
            shift[axis] = SmoothDamp(0, back[axis], velocity[axis], SPRING_TIME, seconds);
        else
        {
            const bool rests = back[axis] != 0 || std::abs(velocity[axis]) < REST_SPEED;
            // The power makes the glide independent of the frame rate: a speed of 1000 is 135
            // after a second, however many frames that took.
            velocity[axis] *= rests ? 0 : std::pow(GLIDE, seconds);
            shift[axis] = back[axis] + velocity[axis] * seconds;
        }
    }
    // Without elastic ends the step is cut off where the content ends.
    if (!elastic)
        shift += Overshoot(shift);
    content->SetAnchoredPosition(content->AnchoredPosition() + shift);
}

}
