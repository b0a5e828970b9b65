#pragma once

#include "engine/render/Light.h"
#include "engine/render/ModelRenderer.h"

namespace tillwave
{

class Camera;

/// What a camera sees, as the planes around it.
class Frustum
{
public:
    explicit Frustum(const Mat4& worldToClip);

    /// For the upright box that reaches `extent` to each side of `center`.
    bool Sees(Vec3 center, Vec3 extent) const;

private:
    std::array<Vec4, 6> planes;
};

/// All the models in view as one list of lit triangles, so that each pass is a single draw call. Placing, lighting and
/// dropping the far sides is done here because a software rasteriser does all three more slowly, and again each frame.
class ModelBatch
{
public:
    using Vertex = ModelRenderer::LitVertex;

    void Gather(const Camera& camera);

    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices(Model::Pass pass) const { return passes[static_cast<std::size_t>(pass)]; }

private:
    using Placed = ModelRenderer::PlacedPiece;

    static void Place(const Model::Piece& piece, Placed& placed);
    void Illuminate(const Model::Piece& piece, const std::vector<Color>& paints, Placed& placed) const;
    void Append(const Model::Piece& piece, const Placed& placed, Vec4 eye);

    Lighting lighting;
    std::uint32_t lightVersion = 0;
    std::vector<Vertex> vertices;
    std::array<std::vector<std::uint32_t>, static_cast<std::size_t>(Model::Pass::Count)> passes;
};

}
