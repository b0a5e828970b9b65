#pragma once

#include "engine/base/Fields.h"
#include "engine/render/Atlas.h"

#include <array>
#include <span>

namespace tillwave
{

/// The material of flat things: how their colours are changed on the way to the screen.
struct Look
{
    /// How far towards grey, and towards white, within 0..1.
    float Grey = 0;
    float Flash = 0;
    float Alpha = 1;

    /// Adds its light to what lies behind instead of covering it.
    bool Additive = false;

    bool operator==(const Look&) const = default;
    static void Describe(Fields<Look>& fields);
};

struct DrawVertex
{
    Vec2 Position{0};

    /// A point of the picture, from (0, 0) at the bottom left to (1, 1).
    Vec2 Share{0};
    Color Tint;
};

/// Flat, blended triangles in the order they are drawn, gathered into few batches. They lie in a plane that is placed
/// on the screen or in the world.
class DrawList
{
public:
    struct Vertex
    {
        Vec4 Clip;
        Vec2 Uv;
        Pixel Tint;

        /// Grey, flash, whether it covers, and its page of the atlas counted from 1.
        Pixel Effects;
    };

    struct State
    {
        /// In screen pixels.
        Rect Clip;
        bool DepthTest = false;

        bool operator==(const State&) const = default;
    };

    struct Batch
    {
        State Settings;
        std::size_t FirstIndex = 0;
        std::size_t IndexCount = 0;
    };

    /// Empties it for a new frame. The plane is the screen, in pixels.
    void Begin(Vec2 screenSize, const Mat4& worldToClip = Mat4(1));

    /// Places the plane by a matrix into screen pixels, or into the world as the main camera sees it.
    void PlaceOnScreen(const Mat4& toPixels = Mat4(1));
    void PlaceInWorld(const Mat4& toWorld);

    /// Whether models hide what follows.
    void SetDepthTest(bool value) { state.DepthTest = value; }

    /// Screen pixels to one unit of the plane, for choosing a picture's size.
    float PixelsPerUnit() const;

    void AddRect(const Rect& rect, Color tint, const Region& picture = {}, const Look& look = {});

    /// The corners go round: bottom left, top left, top right, bottom right.
    void AddQuad(const std::array<DrawVertex, 4>& corners, const Region& picture = {}, const Look& look = {});
    void AddTriangles(std::span<const DrawVertex> points, std::span<const int> triangles, const Region& picture = {},
                      const Look& look = {});

    /// Keeps what follows within the screen rectangle around `rect`, and within the clips before it.
    void PushClip(const Rect& rect);
    void PopClip();

    const std::vector<Vertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<Batch>& Batches() const { return batches; }

private:
    Vec2 ToPixels(Vec2 point) const;

    Vec2 screen{1};
    Mat4 viewProjection{1};
    Mat4 toClip{1};
    State state;
    std::vector<Rect> clips;

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Batch> batches;
};

}
