/*
 * Turns canvas positions into pointer input and spawns objects under one canvas root. Input is set
 * before a frame is run, so when a gesture returns, the engine has already stepped with it. The
 * matchers compare points and boxes within a tolerance.
 */
#include "support/TestCanvas.h"

#include "engine/canvas/UiRect.h"

namespace tillwave
{

TestCanvas::TestCanvas()
    : TestEngine({.ScreenSize{SIZE, SIZE}}), Root(Spawn(R"({"name": "Canvas", "Canvas": {}, "EventSystem": {}})"))
{
}

Object& TestCanvas::Add(std::string_view json)
{
    Object& added = Spawn(json, &Root);
    Frames();
    return added;
}

Rect TestCanvas::Bounds(std::string_view name) const
{
    const std::array<Vec3, 4> corners = Find(name).Get<UiRect>()->WorldCorners();
    return {corners[0], corners[2]};
}

void TestCanvas::Press(Vec2 point)
{
    // The canvas counts from its middle and the pointer from a corner of the screen, so half of
    // SIZE is added: (0, 0) becomes (500, 500).
    Input::MovePointer(point + SIZE / 2.f);
    Input::SetButton(PointerButton::Primary, true);
    Frames();
}

void TestCanvas::Move(Vec2 point)
{
    Input::MovePointer(point + SIZE / 2.f);
    Frames();
}

void TestCanvas::Release()
{
    Input::SetButton(PointerButton::Primary, false);
    Frames();
}

void TestCanvas::Type(Key key)
{
    Input::SetKey(key, true);
    Frames();
    Input::SetKey(key, false);
    Frames();
}

void TestCanvas::TapAt(Vec2 point)
{
    Press(point);
    Release();
}

void TestCanvas::Drag(Vec2 from, Vec2 to, int frames)
{
    Press(from);
    // Starts at 1 because the press already spent a frame at `from`. With 5 frames the fractions
    // run from 0.2 to 1, so the last move lands on `to`.
    for (int frame = 1; frame <= frames; ++frame)
        Move(Mix(from, to, static_cast<float>(frame) / static_cast<float>(frames)));
}

testing::Matcher<Vec2> IsAt(float x, float y, float tolerance)
{
    return testing::ResultOf(
        [](Vec2 point) {
            return std::vector{point.x, point.y};
        },
        testing::Pointwise(testing::FloatNear(tolerance), std::vector{x, y}));
}

testing::Matcher<Rect> IsRect(float left, float bottom, float right, float top)
{
    return testing::ResultOf(
        [](const Rect& rect) {
            return std::vector{rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y};
        },
        testing::Pointwise(testing::FloatNear(0.01f), std::vector{left, bottom, right, top}));
}

}
