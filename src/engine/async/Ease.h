/*
 * Names the easing curves and declares how to evaluate them.
 */
#pragma once

#include <string_view>
#include <vector>

namespace tillwave
{

// After `Linear` come groups of three, in, out and in-out; `Eased` does arithmetic on these
// positions, so a new family must keep the pattern.
enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce
};

std::vector<std::string_view> EnumNames(Ease);

/// The curve's value at `t` in 0..1; exactly 0 and 1 at the ends.
float Eased(Ease ease, float t);

}
