/*
 * Gives drawable components a shared hit test, alpha animation and layout notices, and draws a
 * tinted rectangle that can have a hole. Switching a graphic on or off marks its object's layout
 * dirty, because measuring skips disabled components and a graphic may be a source of sizes. Shade
 * works around its hole in two steps: four bands leave a sharp-cornered opening, then a fan of
 * triangles rounds each corner.
 */
#include "engine/canvas/Graphic.h"

#include "engine/canvas/Layout.h"

namespace tillwave
{

namespace
{

const RegisterComponents<Shade> registered;

/// Fills what lies between a rectangle's corner and the arc that rounds it; `inwards` leads to the arc's centre.
void AddCornerPatch(DrawList& list, Vec2 corner, Vec2 inwards, Color tint, const Look& look)
{
    constexpr int SEGMENTS = 8;
    // Point 0 is the corner and the arc's points follow it, so a step's own point has the index
    // step + 1. With the corner at (0, 0) and `inwards` at (10, 10), the arc runs from (0, 10) to
    // (10, 0).
    std::vector<DrawVertex> points{{corner, {}, tint}};
    std::vector<int> triangles;
    for (int step = 0; step <= SEGMENTS; ++step)
    {
        const float angle = PI / 2 * static_cast<float>(step) / SEGMENTS;
        points.push_back({corner + inwards * Vec2(1 - std::cos(angle), 1 - std::sin(angle)), {}, tint});
        if (step > 0)
            triangles.insert(triangles.end(), {0, step, step + 1});
    }
    list.AddTriangles(points, triangles, {}, look);
}

}

void Graphic::Describe(Fields<Graphic>& fields)
{
    fields.Add("color", &Graphic::color);
    fields.Set<Look>("look", &Graphic::SetLook);
    fields.Add("hits", &Graphic::TakesHits);
}

bool Graphic::IsHitAt(Vec2 localPoint) const
{
    return GetRect().LocalRect().Contains(localPoint);
}

void Graphic::SetAnimated(AnimatorName channel, float value)
{
    if (channel == AnimatorName("alpha"))
        SetAlpha(value);
}

void Graphic::OnEnabled()
{
    Layout::MarkDirty(GetRect().GetObject());
}

void Graphic::OnDisabled()
{
    Layout::MarkDirty(GetObject());
}

void Shade::Describe(Fields<Shade>& fields)
{
    fields.Inherit<Graphic>();
    fields.Add("hole", &Shade::hole);
    fields.Add("holeRadius", &Shade::holeRadius);
}

void Shade::Draw(DrawList& list, float alpha)
{
    const Rect whole = GetRect().LocalRect();
    const Color tint = Tint(alpha);
    const Look look = GetLook();
    if (!hole || !hole->GetObject().IsActiveInHierarchy())
        return list.AddRect(whole, tint, {}, look);

    const std::array<Vec3, 4> corners = hole->WorldCorners();
    const auto inside = [&](Vec3 corner) {
        return glm::clamp(Vec2(GetObject().ToLocal(corner)), whole.Min, whole.Max);
    };
    // Clamping keeps the bands from turning inside out: in a width of 0 to 100, a hole at 120 to
    // 150 shrinks to nothing at 100 and the left band covers everything.
    const Vec2 min = inside(corners[0]);
    const Vec2 max = glm::max(min, inside(corners[2]));
    list.AddRect({whole.Min, {whole.Max.x, min.y}}, tint, {}, look);
    list.AddRect({{whole.Min.x, max.y}, whole.Max}, tint, {}, look);
    list.AddRect({{whole.Min.x, min.y}, {min.x, max.y}}, tint, {}, look);
    list.AddRect({{max.x, min.y}, {whole.Max.x, max.y}}, tint, {}, look);

    // With more than half the hole's shorter side, neighbouring arcs would overlap.
    const float radius = std::min({holeRadius, (max.x - min.x) / 2, (max.y - min.y) / 2});
    for (const Vec2 side : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)})
        AddCornerPatch(list, min + (max - min) * side, (1.f - 2.f * side) * radius, tint, look);
}

}
