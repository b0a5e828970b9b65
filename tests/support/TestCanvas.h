#pragma once

#include "engine/base/Input.h"
#include "support/TestEngine.h"

#include <gmock/gmock.h>

namespace tillwave
{

/// An engine with one screen canvas of 1000 by 1000 units at a pixel each, and a finger. Points are world positions on
/// that canvas, so (0, 0) is the middle of the screen.
class TestCanvas : public TestEngine
{
public:
    static constexpr int SIZE = 1000;

    TestCanvas();

    /// Puts a template on the canvas, and runs a frame.
    Object& Add(std::string_view json);

    template <class T>
    T& Add(std::string_view json)
    {
        return *Add(json).GetInChildren<T>(Inactive::Include);
    }

    /// Any object on the canvas.
    Object& Find(std::string_view name) const { return *Root.FindDescendant(name); }

    /// Where the named object is, in world units.
    Rect Bounds(std::string_view name) const;

    // Each takes a frame.
    void Press(Vec2 point);
    void Move(Vec2 point);
    void Release();
    void Type(Key key);

    void TapAt(Vec2 point);

    /// In the middle of the named object.
    void Tap(std::string_view name) { TapAt(Bounds(name).Center()); }

    /// Moves a held finger over `frames` frames, and leaves it down.
    void Drag(Vec2 from, Vec2 to, int frames = 5);

    Object& Root;
};

testing::Matcher<Vec2> IsAt(float x, float y, float tolerance = 0.01f);
testing::Matcher<Rect> IsRect(float left, float bottom, float right, float top);

}
