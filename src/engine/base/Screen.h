#pragma once

#include "engine/base/Math.h"

namespace tillwave
{

enum class Orientation
{
    Unknown,
    Portrait,
    Landscape
};

/// The surface the game is drawn on. Screen points are pixels from its bottom left corner.
struct Screen
{
    static Screen& Get();

    int Width = 540;
    int Height = 960;

    /// Never 0.
    float Dpi = 200;

    /// Pixels hidden by notches and bars: left, bottom, right, top.
    Vec4 Insets{0};

    /// What the game asks of whoever runs the frames.
    int TargetFrameRate = 60;
    bool VerticalSync = false;
    bool StaysAwake = false;

    Vec2 Size() const { return {Width, Height}; }
    Rect SafeArea() const { return {{Insets.x, Insets.y}, Size() - Vec2(Insets.z, Insets.w)}; }
    Orientation CurrentOrientation() const { return Width > Height ? Orientation::Landscape : Orientation::Portrait; }
};

}
