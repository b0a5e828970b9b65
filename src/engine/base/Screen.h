#pragma once

#include "engine/base/Math.h"

namespace tillwave
{

/// The surface the game is drawn on. Screen points are pixels from its bottom left corner.
struct Screen
{
    static Screen& Get();

    int Width = 540;
    int Height = 960;

    /// Never 0.
    float Dpi = 200;

    /// What the game asks of whoever runs the frames.
    int TargetFrameRate = 60;
    bool VerticalSync = false;
    bool StaysAwake = false;

    Vec2 Size() const { return {Width, Height}; }
};

}
