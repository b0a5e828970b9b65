/*
 * Gathers the visible parts of the stage's models into one list of lit world-space vertices, with
 * a list of indices for each pass. For each piece, Gather compares version numbers and repeats
 * only the work that is out of date: placing after a move, lighting after a move or a change of
 * light. The results stay in the renderer's placed pieces, so a still piece costs just a view test
 * and a copy. Place must come before Illuminate, and Illuminate before Append, since each uses
 * what the one before it stored.
 */
#include "engine/render/ModelBatch.h"

#include "engine/render/Camera.h"
#include "engine/render/Stage.h"

#include <glm/gtc/matrix_access.hpp>

namespace tillwave
{
namespace
{

/// Upright faces darken towards the floor, by this much at the bottom and not at all from this height.
constexpr float FLOOR_DUSK = 0.14f;
constexpr float DUSK_HEIGHT = 0.7f;

/// How far a shadow may be drawn out beyond its piece.
constexpr float SHADOW_REACH = 1.5f;

Vec3 Channels(Color color)
{
    return {color.R, color.G, color.B};
}

// Ambient light runs from the ground's colour for a normal straight down to the sky's for one
// straight up. An upright face at height 0.35 is darkened by 0.14 * 0.5 = 0.07; a face that looks
// straight up is not darkened.
Vec3 LightOn(const Lighting& lighting, Vec3 normal, float height)
{
    const Vec3 ambient = Mix(Channels(lighting.Ground), Channels(lighting.Sky), (normal.y + 1) / 2);
    const float direct = std::max(0.0f, -glm::dot(normal, lighting.Direction));
    const float dusk = FLOOR_DUSK * (1 - Clamp01(height / DUSK_HEIGHT)) * (1 - Clamp01(normal.y));
    return (ambient + Channels(lighting.Sun) * direct) * (1 - dusk);
}

/// Draws the side of a shadow that is away from the light out along it.
Vec3 Cast(const Lighting& lighting, Vec3 outwards, float height)
{
    const Vec3 along(lighting.Direction.x, 0, lighting.Direction.z);
    // The shift grows with the caster's height. Where the dot product is 0.25 or more it is full,
    // at -0.25 or less it is zero, and between them it slides, so the side near the light stays
    // put.
    return along * height * Clamp01(0.5f + 2 * glm::dot(outwards, along));
}

}

Frustum::Frustum(const Mat4& worldToClip)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // A point is inside when -w <= x <= w, and likewise for y and z, so each sum or difference
        // of rows is positive inside. The planes are not normalised, as only the sign is used.
        planes[axis * 2] = glm::row(worldToClip, 3) + glm::row(worldToClip, axis);
        planes[axis * 2 + 1] = glm::row(worldToClip, 3) - glm::row(worldToClip, axis);
    }
}

bool Frustum::Sees(Vec3 center, Vec3 extent) const
{
    // Tests the corner of the box that lies furthest along the plane's normal. A box outside near
    // an edge of the view may still pass, which costs time but hides nothing.
    for (const Vec4& plane : planes)
        if (glm::dot(plane, Vec4(center, 1)) + glm::dot(glm::abs(Vec3(plane)), extent) < 0)
            return false;
    return true;
}

void ModelBatch::Gather(const Camera& camera)
{
    vertices.clear();
    for (std::vector<std::uint32_t>& indices : passes)
        indices.clear();
    if (const Lighting current = Light::Current(); current != lighting)
    {
        lighting = current;
        ++lightVersion;
    }

    const Frustum view(camera.WorldToClip());
    // With w = 0 the eye is a direction, with w = 1 a point, so one dot product in Append serves
    // both kinds of camera.
    const Vec4 eye = camera.Orthographic ? Vec4(-camera.GetObject().Forward(), 0) : Vec4(camera.Position(), 1);
    for (ModelRenderer* renderer : Stage::Get().Models)
    {
        if (!renderer->model)
            continue;
        renderer->Bind();
        for (std::size_t i = 0; i < renderer->placed.size(); ++i)
        {
            // Bind adds one placed piece for each of the model's pieces in the same order, so the
            // index fits both.
            const Model::Piece& piece = renderer->model->Pieces[i];
            Placed& placed = renderer->placed[i];
            if (!placed.Bone || !placed.Bone->IsActiveInHierarchy())
                continue;
            if (placed.PoseVersion != placed.Bone->PoseVersion())
                Place(piece, placed);
            // A flattened pose has no inverse, so it must not reach Illuminate. Pieces out of view
            // keep their old light version and are lit when next seen.
            if (placed.IsFlattened || !view.Sees(placed.Center, placed.Extent))
                continue;
            if (placed.LightVersion != lightVersion)
                Illuminate(piece, renderer->paints, placed);
            Append(piece, placed, eye);
        }
    }
}

void ModelBatch::Place(const Model::Piece& piece, Placed& placed)
{
    const Mat4& pose = placed.Bone->WorldMatrix();
    // Absolute axes give the upright box around the turned one: half sides (2, 1, 0.5) turned 90
    // degrees about y become (0.5, 1, 2).
    const glm::mat3 reach(glm::abs(pose[0]), glm::abs(pose[1]), glm::abs(pose[2]));
    placed.PoseVersion = placed.Bone->PoseVersion();
    placed.LightVersion.reset();
    placed.IsFlattened = std::abs(glm::determinant(glm::mat3(pose))) < 1e-9f;
    placed.Center = pose * Vec4((piece.Min + piece.Max) / 2.0f, 1);
    placed.Extent = reach * (piece.Max - piece.Min) / 2.0f;
    // Cast moves a shadow's vertices sideways later, so the box is widened on x and z to keep it
    // from being culled too early.
    if (piece.DrawnIn == Model::Pass::Shadow)
        placed.Extent += Vec3(SHADOW_REACH, 0, SHADOW_REACH);
}

void ModelBatch::Illuminate(const Model::Piece& piece, const std::vector<Color>& paints, Placed& placed) const
{
    const Mat4& pose = placed.Bone->WorldMatrix();
    placed.ToLocal = glm::inverse(pose);
    placed.LightVersion = lightVersion;
    placed.Vertices.clear();

    // The inverse transpose keeps normals at right angles to their surface when the scale is
    // uneven.
    const glm::mat3 normalPose = glm::transpose(glm::mat3(placed.ToLocal));
    for (const Model::Vertex& vertex : piece.Vertices)
    {
        const Color paint = paints[vertex.Paint];
        Vec3 position = pose * Vec4(vertex.Position, 1);
        Vec3 color = Channels(paint) * vertex.Shade;
        if (piece.DrawnIn == Model::Pass::Shadow)
            position += Cast(lighting, Normalized(normalPose * Vec3(vertex.Normal.x, 0, vertex.Normal.z)),
                             vertex.Normal.y * glm::length(pose[1]));
        else if (vertex.Normal != Vec3(0))
            color *= LightOn(lighting, glm::normalize(normalPose * vertex.Normal), position.y);

        // Colour is multiplied by alpha here, as the renderer's blending expects.
        const float alpha = paint.A * vertex.Alpha;
        placed.Vertices.push_back({position, ToPixel({glm::min(color, 1.0f) * alpha, alpha})});
    }
}

void ModelBatch::Append(const Model::Piece& piece, const Placed& placed, Vec4 eye)
{
    // The eye is brought into the piece's space, so the stored planes can be used as they are.
    const Vec4 localEye = placed.ToLocal * eye;
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), placed.Vertices.begin(), placed.Vertices.end());

    std::vector<std::uint32_t>& indices = passes[static_cast<std::size_t>(piece.DrawnIn)];
    for (const Model::Triangle& triangle : piece.Triangles)
        if (glm::dot(triangle.Plane, localEye) > 0)
            for (const std::uint32_t corner : triangle.Corners)
                indices.push_back(first + corner);
}

}
