#pragma once

#include "engine/canvas/Canvas.h"

namespace tillwave
{

class Graphic;

/// The enabled canvases, and the flat list of what they show that drawing and hit tests both go by.
class Canvases : public Lifetime
{
public:
    /// One thing on a canvas, with what it inherits from above. Good until the scene next changes.
    struct Item
    {
        Object* Holder = nullptr;

        /// One of these two is set.
        Graphic* Shape = nullptr;
        Drawable* Guest = nullptr;

        /// From the holder's space to homogeneous pixels.
        Mat4 ToScreen{1};

        /// In pixels.
        Rect Clip;
        float Alpha = 1;
        bool BlocksInput = true;
        std::pair<SortingLayer, int> Rank;
    };

    Canvases();

    static Canvases& Get() { return Process::Get<Canvases>(); }

    void Add(Canvas& canvas) { enabled.push_back(&canvas); }
    void Remove(Canvas& canvas) { std::erase(enabled, &canvas); }

    /// The graphics that the pointer can hit, the topmost first.
    std::vector<Item> Targets() const;

    static void DrawInWorld(const Canvas& canvas, DrawList& list);

    /// Where the XY plane of a matrix into homogeneous pixels is seen at `point`.
    static std::optional<Vec2> Unproject(const Mat4& toScreen, Vec2 point);
    static Rect Project(const Mat4& toScreen, const Rect& rect);

private:
    static void Gather(const Canvas& root, std::vector<Item>& items);
    static void Gather(Object& object, const Mat4& projection, Item inherited, std::vector<Item>& items);

    std::vector<Item> Items(bool inWorld) const;
    void DrawScreen(DrawList& list) const;
    void FollowScreen();

    std::vector<Canvas*> enabled;
    Vec2 screenSize{0};
};

}
