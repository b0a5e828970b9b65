/*
 * Computes easing curves from nine base functions, each written only in its "in" form. `Eased`
 * works out the family and the form from the enum's number, so `Ease` and `EASE_IN` must keep the
 * same order.
 */
#include "engine/async/Ease.h"

#include "engine/base/Math.h"

namespace tillwave
{
namespace
{

float Bounce(float t)
{
    // Each arc is a parabola with its lowest value, `floor`, at `middle / 2.75`. Neighbours meet
    // at 1: at t = 1/2.75 the first gives 1 and the second 0.25 + 0.75.
    constexpr float STIFFNESS = 7.5625f;
    const auto arc = [t](float middle, float floor) {
        return STIFFNESS * (t - middle / 2.75f) * (t - middle / 2.75f) + floor;
    };
    if (t < 1 / 2.75f)
        return arc(0, 0);
    if (t < 2 / 2.75f)
        return arc(1.5f, 0.75f);
    return t < 2.5f / 2.75f ? arc(2.25f, 0.9375f) : arc(2.625f, 0.984375f);
}

/// The "in" form of each family, in the order of `Ease`; the other two forms are mirrored from it.
constexpr float (*EASE_IN[])(float) = {
    [](float t) { return 1 - std::cos(t * PI / 2); },
    [](float t) { return t * t; },
    [](float t) { return t * t * t; },
    [](float t) { return t * t * t * t; },
    [](float t) { return std::exp2(10 * t - 10); },
    [](float t) { return 1 - std::sqrt(1 - t * t); },
    [](float t) { return t * t * (2.70158f * t - 1.70158f); },
    [](float t) { return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * 2 * PI / 3); },
    [](float t) { return 1 - Bounce(1 - t); },
};

}

std::vector<std::string_view> EnumNames(Ease)
{
    return {"Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
            "InCubic",   "OutCubic",  "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InExpo",
            "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",      "InOutCirc", "InBack",     "OutBack",
            "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce"};
}

float Eased(Ease ease, float t)
{
    // The formulas can miss the ends: `InExpo` would give about 0.001 at 0.
    if (t <= 0 || t >= 1 || ease <= Ease::Linear || ease > Ease::InOutBounce)
        return Clamp01(t);

    // `InOutQuad` is 6, so index 5 picks family 1 and form 2; at t = 0.75 it gives 1 - 0.25 / 2 =
    // 0.875.
    const int index = static_cast<int>(ease) - 1;
    const auto in = EASE_IN[index / 3];
    switch (index % 3)
    {
    case 0: return in(t);
    case 1: return 1 - in(1 - t);
    default: return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
    }
}

}
