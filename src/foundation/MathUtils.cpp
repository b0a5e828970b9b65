/*
 * Blends points along Bezier curves, finds the scales that take one size to another, and changes
 * single components of vectors and colours. The scale functions all start from the same ratios per
 * axis. The vector functions send absent axes through `Set` with a neutral value: the old
 * component, 0 for a sum or 1 for a product.
 */
#include "foundation/MathUtils.h"

#include <algorithm>

namespace tillwave
{
namespace
{

Vec2 Ratios(Vec2 size, Vec2 bounds)
{
    return {size.x == 0 ? 0 : bounds.x / size.x, size.y == 0 ? 0 : bounds.y / size.y};
}

}

Vec3 MathUtils::Bezier2(Vec3 start, Vec3 control, Vec3 end, float t)
{
    return glm::mix(glm::mix(start, control, t), glm::mix(control, end, t), t);
}

Vec3 MathUtils::Bezier3(Vec3 start, Vec3 control1, Vec3 control2, Vec3 end, float t)
{
    return glm::mix(Bezier2(start, control1, control2, t), Bezier2(control1, control2, end, t), t);
}

bool MathUtils::CloseTo(float a, float b, float maxDist)
{
    return std::abs(a - b) <= maxDist;
}

Vec2 MathUtils::GetScalesToFit(Vec2 size, Vec2 bounds, bool keepAspectRatio)
{
    const Vec2 ratios = Ratios(size, bounds);
    // A size of 100 by 50 in bounds of 200 by 200 has the ratios 2 and 4; the smaller keeps both
    // axes inside. An axis of size 0 makes both factors 0.
    return keepAspectRatio ? Vec2(std::min(ratios.x, ratios.y)) : ratios;
}

Vec2 MathUtils::GetScalesToFill(Vec2 size, Vec2 bounds, bool keepAspectRatio)
{
    const Vec2 ratios = Ratios(size, bounds);
    // With the same ratios of 2 and 4, the larger leaves no gap.
    return keepAspectRatio ? Vec2(std::max(ratios.x, ratios.y)) : ratios;
}

Vec2 MathUtils::GetScalesToFillWithMinZone(Vec2 minZone, Vec2 maxZone, Vec2 bounds)
{
    return glm::max(GetScalesToFit(minZone, bounds, true), GetScalesToFill(maxZone, bounds, true));
}

Vec2 VectorUtils::Set(Vec2 vector, Axes axes)
{
    return Set(Vec3(vector, 0), axes);
}

Vec3 VectorUtils::Set(Vec3 vector, Axes axes)
{
    return {axes.x.value_or(vector.x), axes.y.value_or(vector.y), axes.z.value_or(vector.z)};
}

Vec3 VectorUtils::Add(Vec3 vector, Axes amounts)
{
    return vector + Set(Vec3(0), amounts);
}

Vec2 VectorUtils::MultiplyElementWise(Vec2 vector, Axes factors)
{
    return vector * Set(Vec2(1), factors);
}

Vec3 VectorUtils::MultiplyElementWise(Vec3 vector, Axes factors)
{
    return vector * Set(Vec3(1), factors);
}

Color ColorUtils::Set(Color color, Channels channels)
{
    return {channels.R.value_or(color.R), channels.G.value_or(color.G), channels.B.value_or(color.B),
            channels.A.value_or(color.A)};
}

}
