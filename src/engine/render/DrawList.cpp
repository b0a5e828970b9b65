/*
 * Collects triangles on the CPU as vertices already in clip space, so the plane may be moved
 * between shapes without starting a new batch. Only a change of clip or depth test does that.
 * `Begin` comes first in each frame; after it, the placing, clipping and adding calls act in the
 * order they are made.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace tillwave
{

void Look::Describe(Fields<Look>& fields)
{
    fields.Add("grey", &Look::Grey);
    fields.Add("flash", &Look::Flash);
    fields.Add("alpha", &Look::Alpha);
    fields.Add("additive", &Look::Additive);
}

void DrawList::Begin(Vec2 screenSize, const Mat4& worldToClip)
{
    screen = screenSize;
    viewProjection = worldToClip;
    state = {{Vec2(0), screen}};
    clips.clear();
    vertices.clear();
    indices.clear();
    batches.clear();
    PlaceOnScreen();
}

void DrawList::PlaceOnScreen(const Mat4& toPixels)
{
    // Maps 0..screen to -1..1: on a screen 800 wide, x = 0, 400 and 800 become -1, 0 and 1.
    const Mat4 pixelsToClip({2 / screen.x, 0, 0, 0}, {0, 2 / screen.y, 0, 0}, Vec4(0), {-1, -1, 0, 1});
    toClip = pixelsToClip * toPixels;
}

void DrawList::PlaceInWorld(const Mat4& toWorld)
{
    toClip = viewProjection * toWorld;
}

float DrawList::PixelsPerUnit() const
{
    const Vec2 origin = ToPixels({0, 0});
    // The longer axis counts when the plane is stretched unevenly.
    return std::max(glm::distance(origin, ToPixels({1, 0})), glm::distance(origin, ToPixels({0, 1})));
}

void DrawList::AddRect(const Rect& rect, Color tint, const Region& picture, const Look& look)
{
    AddQuad({{{rect.Min, {0, 0}, tint},
              {{rect.Min.x, rect.Max.y}, {0, 1}, tint},
              {rect.Max, {1, 1}, tint},
              {{rect.Max.x, rect.Min.y}, {1, 0}, tint}}},
            picture, look);
}

void DrawList::AddQuad(const std::array<DrawVertex, 4>& corners, const Region& picture, const Look& look)
{
    static constexpr std::array HALVES{0, 1, 2, 0, 2, 3};
    AddTriangles(corners, HALVES, picture, look);
}

void DrawList::AddTriangles(std::span<const DrawVertex> points, std::span<const int> triangles, const Region& picture,
                            const Look& look)
{
    // Also leaves when there are no points at all.
    if (std::ranges::all_of(points, [](const DrawVertex& point) { return point.Tint.A <= 0; }))
        return;

    // Corners are numbered from 0 within each call, so they are shifted past the vertices already
    // there: a second quad uses 4, 5, 6, 4, 6, 7.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    Pixel effects = ToPixel({look.Grey, look.Flash, !look.Additive, 0});
    effects.w = static_cast<std::uint8_t>(picture.Page + 1);
    for (const auto& [position, share, tint] : points)
        vertices.push_back({toClip * Vec4(position, 0, 1), picture.Uv(share),
                            ToPixel({tint.R, tint.G, tint.B, tint.A * look.Alpha}), effects});

    // Only the last batch may grow; joining an earlier one would change the drawing order.
    if (batches.empty() || batches.back().Settings != state)
        batches.push_back({state, indices.size()});
    batches.back().IndexCount += triangles.size();
    for (const int corner : triangles)
        indices.push_back(first + static_cast<std::uint32_t>(corner));
}

void DrawList::PushClip(const Rect& rect)
{
    // A turned plane can turn the rectangle too, so the clip is the upright box around all four
    // corners.
    Rect bounds{ToPixels(rect.Min), ToPixels(rect.Min)};
    for (const Vec2 corner : {Vec2(rect.Min.x, rect.Max.y), rect.Max, Vec2(rect.Max.x, rect.Min.y)})
        bounds = {glm::min(bounds.Min, ToPixels(corner)), glm::max(bounds.Max, ToPixels(corner))};

    clips.push_back(state.Clip);
    state.Clip.Min = glm::max(state.Clip.Min, bounds.Min);
    // Never below `Min`, so clips that do not meet leave an empty one: 0..100 with 120..150 gives
    // 120..120.
    state.Clip.Max = glm::max(state.Clip.Min, glm::min(state.Clip.Max, bounds.Max));
}

void DrawList::PopClip()
{
    // Needs a `PushClip` that has not been undone yet.
    state.Clip = clips.back();
    clips.pop_back();
}

Vec2 DrawList::ToPixels(Vec2 point) const
{
    // The division by w matters for a plane seen in perspective.
    const Vec4 clip = toClip * Vec4(point, 0, 1);
    return (Vec2(clip) / clip.w + 1.0f) * 0.5f * screen;
}

}
