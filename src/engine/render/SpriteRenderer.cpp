/*
 * Draws a sprite as one polygon around its object's centre, cut to the share in `fill`. `Draw`
 * uses corners of the unit square both as picture coordinates and, centred and multiplied by
 * `Size`, as positions. Clips change the same fields it reads.
 */
#include "engine/render/SpriteRenderer.h"

namespace tillwave
{
namespace
{

const RegisterComponents<SpriteRenderer> registered;

/// The corners of a slice of the unit square, clockwise from the middle of its top.
std::vector<Vec2> Sector(float share)
{
    // Dividing by the longer component pushes a point from the circle out to the square: 0.125
    // turns has equal components and gives the corner (1, 1).
    const auto onEdge = [](float turns) {
        const Vec2 heading(std::sin(turns * 2 * PI), std::cos(turns * 2 * PI));
        return 0.5f + heading * 0.5f / std::max(std::abs(heading.x), std::abs(heading.y));
    };

    std::vector<Vec2> corners{Vec2(0.5f), onEdge(0)};
    // The square's corners lie at 0.125, 0.375 and so on: a share of 0.5 passes (1, 1) and (1, 0),
    // then ends at (0.5, 0).
    for (float corner = 0.125f; corner < share; corner += 0.25f)
        corners.push_back(onEdge(corner));
    corners.push_back(onEdge(share));
    return corners;
}

}

void SpriteRenderer::Describe(Fields<SpriteRenderer>& fields)
{
    fields.Inherit<Drawable>();
    fields.Add("sprite", &SpriteRenderer::sprite);
    fields.Add("color", &SpriteRenderer::color);
    fields.Add("look", &SpriteRenderer::look);
    fields.Add("size", &SpriteRenderer::size);
    fields.Add("fill", &SpriteRenderer::fill);
    fields.Add("radial", &SpriteRenderer::radial);
}

Vec2 SpriteRenderer::Size() const
{
    return size.value_or(sprite ? sprite->Size() / PIXELS_PER_UNIT : Vec2(0));
}

void SpriteRenderer::Draw(DrawList& list)
{
    if (!sprite)
        return;

    const float share = Clamp01(fill);
    std::vector<DrawVertex> points;
    std::vector<int> fan;
    for (const Vec2 corner : radial ? Sector(share) : std::vector<Vec2>{{0, 0}, {0, share}, {1, share}, {1, 0}})
    {
        // A triangle needs two earlier points, so four corners give (0, 1, 2) and (0, 2, 3).
        if (const int next = static_cast<int>(points.size()); next >= 2)
            fan.insert(fan.end(), {0, next - 1, next});
        points.push_back({(corner - 0.5f) * Size(), corner, color});
    }
    list.AddTriangles(points, fan, sprite->RegionAt(list.PixelsPerUnit() * Size().x / sprite->Size().x), look);
}

void SpriteRenderer::SetAnimated(AnimatorName channel, float value)
{
    if (channel == "alpha")
        color.A = value;
    else if (channel == "fill")
        fill = value;
}

}
