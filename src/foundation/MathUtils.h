#pragma once

#include "engine/base/Math.h"

#include <limits>
#include <optional>

namespace tillwave
{

namespace MathUtils
{

Vec3 Bezier2(Vec3 start, Vec3 control, Vec3 end, float t);
Vec3 Bezier3(Vec3 start, Vec3 control1, Vec3 control2, Vec3 end, float t);

/// Without `maxDist` this is in effect a test for equality.
bool CloseTo(float a, float b, float maxDist = std::numeric_limits<float>::denorm_min());

/// The factors that take `size` to `bounds`; 0 on an axis where the size is 0.
Vec2 GetScalesToFit(Vec2 size, Vec2 bounds, bool keepAspectRatio);
Vec2 GetScalesToFill(Vec2 size, Vec2 bounds, bool keepAspectRatio);

/// The one factor that fits `minZone` inside the bounds, or more when `maxZone` would not cover them.
Vec2 GetScalesToFillWithMinZone(Vec2 minZone, Vec2 maxZone, Vec2 bounds);

/// Unlike `std::clamp`, it allows a `min` above `max`.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max)
{
    return value < min ? min : (value <= max ? value : max);
}

}

/// Changes to single axes: `VectorUtils::Set(position, {.y = 3})`.
namespace VectorUtils
{

struct Axes
{
    std::optional<float> x;
    std::optional<float> y;
    std::optional<float> z;
};

Vec2 Set(Vec2 vector, Axes axes);
Vec3 Set(Vec3 vector, Axes axes);
Vec3 Add(Vec3 vector, Axes amounts);
Vec2 MultiplyElementWise(Vec2 vector, Axes factors);
Vec3 MultiplyElementWise(Vec3 vector, Axes factors);

}

/// Changes to single channels: `ColorUtils::SetColor(image, {.A = 0})`.
namespace ColorUtils
{

struct Channels
{
    std::optional<float> R;
    std::optional<float> G;
    std::optional<float> B;
    std::optional<float> A;
};

Color Set(Color color, Channels channels);

/// For an image, a text or a sprite.
template <class Tinted>
Tinted& SetColor(Tinted& tinted, Channels channels)
{
    tinted.SetColor(Set(tinted.GetColor(), channels));
    return tinted;
}

}

}
