/*
 * Builds triangle meshes for the basic solids and flat shapes. Round solids start as a profile of
 * knots, which Revolve carries round the Y axis; Plate and Blob start from the loop of
 * RoundedRectangle, and Extrusion from the caller's outline. Points that share a position but not
 * a normal make an edge look hard, while a strip whose two sides have different normals is shaded
 * as a curve, so a bevel needs only one strip. The functions share no state.
 */
#include "engine/render/Shapes.h"

#include <algorithm>
#include <numeric>

namespace tillwave::Shapes
{
namespace
{

/// The cosine of the sharpest bend that is shaded as a curve.
constexpr float SMOOTH_BEND = 0.6f;

/// A point of a profile or outline, with the way out of it.
struct Knot
{
    Vec2 Position;
    Vec2 Normal;
};

// A unit vector, anticlockwise from +X: 0 gives (1, 0) and 90 gives (0, 1).
Vec2 Heading(float degrees)
{
    return {std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees))};
}

// Positive when `b` lies anticlockwise of `a`; the winding and ear tests rest on this sign.
float Cross(Vec2 a, Vec2 b)
{
    return a.x * b.y - a.y * b.x;
}

/// To the right of the way from one point to the other.
Vec2 Outwards(Vec2 from, Vec2 to)
{
    return Normalized(Vec2(to.y - from.y, from.x - to.x));
}

int Count(const Mesh& mesh)
{
    return static_cast<int>(mesh.Points.size());
}

// The corners must go round the quad in order, as it is split from `a` to `c`.
void AddQuad(Mesh& mesh, int a, int b, int c, int d)
{
    mesh.Triangles.push_back({a, b, c});
    mesh.Triangles.push_back({a, c, d});
}

/// Joins two closed loops of points that begin at `first` and `second`.
void Bridge(Mesh& mesh, int first, int second, int length)
{
    // The remainder leads from the last point back to the first, which closes the loop.
    for (int i = 0; i < length; ++i)
        AddQuad(mesh, first + i, first + (i + 1) % length, second + (i + 1) % length, second + i);
}

// Spreads triangles from the first point, which suits convex loops only.
void Fan(Mesh& mesh, int first, int length)
{
    for (int i = 2; i < length; ++i)
        mesh.Triangles.push_back({first, first + i - 1, first + i});
}

// Both ends are included, so this adds `steps` + 1 knots; `steps` must not be 0.
void AddArc(std::vector<Knot>& knots, Vec2 center, float radius, Vec2 degrees, int steps)
{
    for (int i = 0; i <= steps; ++i)
    {
        const Vec2 normal = Heading(Mix(degrees.x, degrees.y, static_cast<float>(i) / static_cast<float>(steps)));
        knots.push_back({center + normal * radius, normal});
    }
}

/// One knot at a gentle bend and two at a sharp one.
void AddBend(std::vector<Knot>& knots, Vec2 position, Vec2 before, Vec2 after)
{
    // A bend of 30 degrees has a cosine of 0.87 and gets one averaged normal; a right angle has 0
    // and keeps two.
    if (glm::dot(before, after) >= SMOOTH_BEND)
        knots.push_back({position, Normalized(before + after)});
    else
        knots.insert(knots.end(), {{position, before}, {position, after}});
}

// The arc's share of a full turn's sides: 90 degrees of 12 sides gives 3. Never below 1, because
// callers divide by it.
int StepsOver(Vec2 degrees, int sides)
{
    return std::max(1, RoundToInt(std::abs(degrees.y - degrees.x) / 360 * static_cast<float>(sides)));
}

// Adds a copy of the profile for each step and joins it to the one before. A full turn of 12 sides
// has 13 copies, the last on top of the first, so no index wraps round.
Mesh Revolve(const std::vector<Knot>& profile, Turning turning)
{
    Mesh mesh;
    const int steps = StepsOver(turning.Sweep, turning.Sides);
    const int length = static_cast<int>(profile.size());
    for (int step = 0; step <= steps; ++step)
    {
        // Taking off 90 makes 0 degrees point to -Z and 90 degrees to +X.
        const Vec2 out =
            Heading(Mix(turning.Sweep.x, turning.Sweep.y, static_cast<float>(step) / static_cast<float>(steps)) - 90);
        for (const auto& [position, normal] : profile)
            mesh.Points.push_back(
                {{out.x * position.x, position.y, out.y * position.x}, {out.x * normal.x, normal.y, out.y * normal.x}});
        for (int i = (step - 1) * length; step > 0 && i < step * length - 1; ++i)
            AddQuad(mesh, i, i + 1, i + 1 + length, i + length);
    }
    return mesh;
}

// Goes anticlockwise from the +X +Y corner. With 12 sides a rounded corner has 4 knots; without a
// radius it has 2 in one place, one for the normal of each edge.
std::vector<Knot> RoundedRectangle(Vec2 size, float radius, int sides)
{
    const float fitted = std::min({radius, size.x / 2, size.y / 2});
    std::vector<Knot> knots;
    for (const float from : {0.0f, 90.0f, 180.0f, 270.0f})
        AddArc(knots, glm::sign(Heading(from + 45)) * (size / 2.0f - fitted), fitted, {from, from + 90},
               fitted > 0 ? std::max(1, sides / 4) : 1);
    return knots;
}

/// Cuts ears off an anticlockwise outline until none is left.
std::vector<std::array<int, 3>> Triangulate(const std::vector<Vec2>& outline)
{
    std::vector<int> left(outline.size());
    std::iota(left.begin(), left.end(), 0);

    std::vector<std::array<int, 3>> triangles;
    // A whole round without an ear ends the loop, so it stops even when an outline cannot be cut
    // up.
    for (std::size_t at = 0, misses = 0; left.size() > 2 && misses < left.size(); at = (at + 1) % left.size())
    {
        const std::array ear{left[(at + left.size() - 1) % left.size()], left[at], left[(at + 1) % left.size()]};
        const Vec2 a = outline[ear[0]], b = outline[ear[1]], c = outline[ear[2]];
        const auto isInside = [&](int other) {
            const Vec2 point = outline[other];
            return std::ranges::count(ear, other) == 0 && Cross(b - a, point - a) >= 0 &&
                   Cross(c - b, point - b) >= 0 && Cross(a - c, point - c) >= 0;
        };
        // A corner that bends inwards is no ear, nor is one whose triangle has another remaining
        // point inside it or on its edges.
        if (Cross(b - a, c - b) < 0 || std::ranges::any_of(left, isInside))
        {
            ++misses;
            continue;
        }
        triangles.push_back(ear);
        // `at` now means the next point, and the loop steps past it: a regular hexagon loses
        // corners 0, 2 and 4, then ends with 5, 1, 3.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
        misses = 0;
    }
    return triangles;
}

}

Mesh Box(Vec3 size, float bevel)
{
    const Vec3 half = size / 2.0f;
    const float inset = std::min({bevel, half.x, half.y, half.z});

    // Each of the eight corners has a point on each of its three faces; the bevels blend the faces' normals.
    Mesh mesh;
    // Bits 0, 1 and 2 of a corner choose the positive side of X, Y and Z. Its point on the face
    // across an axis has the index corner * 3 + axis.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vec3 side(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
        for (int axis = 0; axis < 3; ++axis)
        {
            Vec3 normal(0);
            normal[axis] = side[axis];
            // Only its own axis reaches the full half size. For a cube of 2 with bevel 0.1, corner
            // 7 has its X point at (1, 1.9, 0.9), raised by 1 to stand on the origin.
            mesh.Points.push_back({side * (half - inset) + normal * inset + UP * half.y, normal});
        }
        mesh.Triangles.push_back({corner * 3, corner * 3 + 1, corner * 3 + 2});
    }
    // Each round makes the two faces across the axis, then the four bevels along it. With no
    // bevel, those strips and the corner triangles have no area.
    for (int axis = 0; axis < 3; ++axis)
    {
        const int second = (axis + 1) % 3, third = (axis + 2) % 3;
        const int along = 1 << axis, u = 1 << second, v = 1 << third;
        for (const int face : {0, along})
            AddQuad(mesh, face * 3 + axis, (face | u) * 3 + axis, (face | u | v) * 3 + axis, (face | v) * 3 + axis);
        for (const int edge : {0, u, v, u | v})
            AddQuad(mesh, edge * 3 + second, edge * 3 + third, (edge | along) * 3 + third, (edge | along) * 3 + second);
    }
    return mesh;
}

// Latitudes from -90 to 90 give a whole ball; with 12 sides that is 6 steps from pole to pole.
Mesh Sphere(Vec2 latitudes, Turning turning)
{
    std::vector<Knot> profile;
    AddArc(profile, Vec2(0), 1, latitudes, StepsOver(latitudes, turning.Sides));
    return Revolve(profile, turning);
}

// Only the top edge is bevelled. With radius 1, height 2 and bevel 0.1, the side ends at (1, 1.9)
// and the lid starts at (0.9, 2).
Mesh Cylinder(float bottomRadius, float topRadius, float height, float bevel, Turning turning)
{
    const Vec2 bottom(bottomRadius, 0), top(topRadius, height);
    const Vec2 out = Outwards(bottom, top);
    const Vec2 rise = Normalized(top - bottom) * std::min(bevel, height / 2);
    return Revolve({{{0, 0}, {0, -1}},
                    {bottom, {0, -1}},
                    {bottom, out},
                    {top - rise, out},
                    {{std::max(0.0f, topRadius - bevel), height}, {0, 1}},
                    {{0, height}, {0, 1}}},
                   turning);
}

// The side is the strip between the two arcs. Radius 0.5 and height 2 put their centres at 0.5 and
// 1.5; a height below two radii gives a ball.
Mesh Capsule(float radius, float height, Turning turning)
{
    std::vector<Knot> profile;
    const int steps = StepsOver({0, 90}, turning.Sides);
    AddArc(profile, {0, radius}, radius, {-90, 0}, steps);
    AddArc(profile, {0, std::max(radius, height - radius)}, radius, {0, 90}, steps);
    return Revolve(profile, turning);
}

Mesh Torus(float radius, float thickness, Turning turning)
{
    std::vector<Knot> profile;
    // `thickness` is the tube's radius. The last knot lies on the first, which closes the tube.
    AddArc(profile, {radius, 0}, thickness, {-90, 270}, std::clamp(turning.Sides / 2, 4, 6));
    return Revolve(profile, turning);
}

Mesh Lathe(const std::vector<Vec2>& profile, Turning turning)
{
    std::vector<Knot> knots;
    for (std::size_t i = 0; profile.size() > 1 && i < profile.size(); ++i)
    {
        // At either end both normals come from the same segment, which gives one knot. Fewer than
        // two points make an empty mesh.
        const std::size_t before = std::max<std::size_t>(i, 1), after = std::min(i + 1, profile.size() - 1);
        AddBend(knots, profile[i], Outwards(profile[before - 1], profile[before]),
                Outwards(profile[after - 1], profile[after]));
    }
    return Revolve(knots, turning);
}

Mesh Extrusion(std::vector<Vec2> outline, float depth, float bevel)
{
    const std::size_t count = outline.size();
    // Twice the signed area, negative when clockwise. Outwards and Triangulate both rely on an
    // anticlockwise outline.
    float area = 0;
    for (std::size_t i = 0; i < count; ++i)
        area += Cross(outline[i], outline[(i + 1) % count]);
    if (area < 0)
        std::ranges::reverse(outline);

    const float inset = std::min(bevel, depth / 2);
    std::vector<Knot> knots;
    std::vector<Vec2> face;
    std::vector<int> faceCornerOfKnot;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Vec2 before = Outwards(outline[(i + count - 1) % count], outline[i]);
        const Vec2 after = Outwards(outline[i], outline[(i + 1) % count]);
        AddBend(knots, outline[i], before, after);
        // Gives the one or two knots just added the index of their shared face corner.
        faceCornerOfKnot.resize(knots.size(), static_cast<int>(i));
        // Moves both edges in by `inset`: a square's corner at (1, 1) goes to (0.9, 0.9) for 0.1.
        // The floor of 0.5 limits the shift at very sharp corners.
        face.push_back(outline[i] - (before + after) * inset / std::max(0.5f, 1 + glm::dot(before, after)));
    }

    Mesh mesh;
    const int length = static_cast<int>(knots.size());
    for (const float side : {-1.0f, 1.0f})
        for (const auto& [position, normal] : knots)
            mesh.Points.push_back({{position, side * (depth / 2 - inset)}, {normal, 0}});
    Bridge(mesh, 0, length, length);

    for (const float side : {-1.0f, 1.0f})
    {
        const int rim = side < 0 ? 0 : length, first = Count(mesh);
        for (const Vec2 corner : face)
            mesh.Points.push_back({{corner, side * depth / 2}, {0, 0, side}});
        // The outline's indices fit the face, which has one corner for each outline point in the
        // same order.
        for (const auto& [a, b, c] : Triangulate(outline))
            mesh.Triangles.push_back({first + a, first + b, first + c});
        for (int i = 0; i < length; ++i)
        {
            const int next = (i + 1) % length;
            AddQuad(mesh, rim + i, rim + next, first + faceCornerOfKnot[next], first + faceCornerOfKnot[i]);
        }
    }
    return mesh;
}

Mesh Plate(Vec2 size, float cornerRadius, float rim, int sides)
{
    Mesh mesh;
    const auto addLoop = [&](float inset) {
        // Shrinking the radius with the inset keeps the rim even round the corners. It stays above
        // 0 because a radius of 0 can give fewer knots, and Bridge needs loops of equal length.
        const float radius = cornerRadius > 0 ? std::max(0.001f, cornerRadius - inset) : 0;
        for (const Knot& knot : RoundedRectangle(size - 2 * inset, radius, sides))
            mesh.Points.push_back({{knot.Position.x, 0, knot.Position.y}, UP});
    };

    addLoop(0);
    const int length = Count(mesh);
    if (rim > 0)
    {
        addLoop(rim);
        Bridge(mesh, 0, length, length);
    }
    else
        Fan(mesh, 0, length);
    return mesh;
}

Mesh Blob(Vec2 size, float cornerRadius, float softness)
{
    Mesh mesh;
    // The least radius gives each corner several normals, so that the faded edge goes round it
    // instead of cutting it off.
    const std::vector<Knot> edge = RoundedRectangle(size, std::max(cornerRadius, 0.02f), 12);
    for (const float out : {0.0f, 1.0f})
        for (const auto& [position, normal] : edge)
        {
            // The inner loop is opaque and the outer one clear. A size of 2 with softness 0.5
            // reaches 3 across.
            const Vec2 point = position + normal * softness * out;
            mesh.Points.push_back({{point.x, 0, point.y}, {normal.x, 0, normal.y}, 1 - out});
        }

    const int length = static_cast<int>(edge.size());
    Fan(mesh, 0, length);
    Bridge(mesh, 0, length, length);
    return mesh;
}

Mesh Faceted(const Mesh& mesh)
{
    Mesh faceted;
    for (const auto& [a, b, c] : mesh.Triangles)
    {
        // Taken from the corners' normals, since triangles have no fixed winding and a cross
        // product could point inwards.
        const Vec3 normal = Normalized(mesh.Points[a].Normal + mesh.Points[b].Normal + mesh.Points[c].Normal);
        // The indices are counted before the three points go in. Points are not shared, and their
        // alpha is 1 again.
        faceted.Triangles.push_back({Count(faceted), Count(faceted) + 1, Count(faceted) + 2});
        for (const int corner : {a, b, c})
            faceted.Points.push_back({mesh.Points[corner].Position, normal});
    }
    return faceted;
}

}
