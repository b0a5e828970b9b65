#pragma once

#include "engine/assets/Assets.h"

#include <array>
#include <cstdint>

namespace tillwave
{

/// Colours by name.
using Colors = OrderedMap<std::string, Color>;

/// A 3D shape made of coloured primitive parts, read from JSON. See docs/content.md.
class Model
{
public:
    /// One of the model's colours; a renderer may replace it if it has a name.
    struct Paint
    {
        std::string Name;
        Color Default;

        bool operator==(const Paint&) const = default;
    };

    struct Vertex
    {
        Vec3 Position;

        /// Zero where the surface takes no light. On a shadow: the way out, with the caster's height as y.
        Vec3 Normal;
        std::uint16_t Paint = 0;
        float Shade = 1;
        float Alpha = 1;
    };

    struct Triangle
    {
        std::array<std::uint32_t, 3> Corners;

        /// Its front is where the plane's equation is positive.
        Vec4 Plane;
    };

    /// The order in which pieces are drawn.
    enum class Pass
    {
        Solid,
        Shadow,
        Glass,
        Count
    };

    /// Parts that lie close together and move as one, and so are culled and lit together.
    struct Piece
    {
        /// The object it follows; the renderer's own when empty.
        std::string Bone;
        Pass DrawnIn = Pass::Solid;
        Vec3 Min{0};
        Vec3 Max{0};
        std::vector<Vertex> Vertices;
        std::vector<Triangle> Triangles;
    };

    static Asset<Model> Load(const std::string& key);

    /// From what a model file holds; throws `JsonError`.
    static Asset<Model> FromJson(const Json& json);

    std::vector<Paint> Paints;
    std::vector<Piece> Pieces;
};

}
