/*
 * Draws a sprite, or a plain colour without one, as a single quad, nine slices, repeated tiles or
 * a fan around the centre. Draw settles the rectangle, first fitting it to the sprite's shape and
 * then cutting it by the fill amount, and hands it to a Painter that carries the tint, look and
 * picture for that one draw. A radial fill goes ahead of slicing and tiling, so a sprite with a
 * border is then stretched as a whole.
 */
#include "engine/canvas/Image.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<Image> registered;

constexpr Rect WHOLE_PICTURE{{0, 0}, {1, 1}};

/// Adds pieces of one picture in one colour.
struct Painter
{
    DrawList& List;
    Color Tint;
    Look Style;
    Region Picture;

    void Quad(const Rect& area, const Rect& shares) const
    {
        if (area.Width() <= 0 || area.Height() <= 0)
            return;
        List.AddQuad({{{area.Min, shares.Min, Tint},
                       {{area.Min.x, area.Max.y}, {shares.Min.x, shares.Max.y}, Tint},
                       {area.Max, shares.Max, Tint},
                       {{area.Max.x, area.Min.y}, {shares.Max.x, shares.Min.y}, Tint}}},
                     Picture, Style);
    }

    void Sliced(const Rect& area, const Margins& border, const Margins& shares) const
    {
        // Borders shrink on each axis by itself when a partial fill leaves too little room: 20 and
        // 20 in a width of 30 become 15 and 15, and Quad drops the middle column, which has no
        // width. The lower bound avoids dividing by zero where there is no border.
        const Vec2 squeeze = glm::min(Vec2(1), area.Size() / glm::max(border.Total(), Vec2(0.001f)));
        const Vec2 cuts[] = {area.Min, area.Min + border.Min * squeeze, area.Max - border.Max * squeeze, area.Max};
        const Vec2 parts[] = {Vec2(0), shares.Min, 1.f - shares.Max, Vec2(1)};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                Quad({{cuts[x].x, cuts[y].y}, {cuts[x + 1].x, cuts[y + 1].y}},
                     {{parts[x].x, parts[y].y}, {parts[x + 1].x, parts[y + 1].y}});
    }

    void Tiled(const Rect& area, Vec2 tile) const
    {
        // The last tiles are cut together with their picture: a width of 100 with tiles of 40
        // gives 40, 40 and 20, the last showing half the sprite. `tile` must be above zero on both
        // axes, or the loops would not advance.
        for (Vec2 at = area.Min; at.y < area.Max.y; at.y += tile.y)
            for (at.x = area.Min.x; at.x < area.Max.x; at.x += tile.x)
            {
                const Vec2 end = glm::min(at + tile, area.Max);
                Quad({at, end}, {Vec2(0), (end - at) / tile});
            }
    }

    /// `turns` is negative against the clock.
    void Sector(const Rect& area, float turns) const
    {
        constexpr float EIGHTH = 0.125f;
        const auto at = [&](Vec2 share) { return DrawVertex{area.Min + area.Size() * share, share, Tint}; };
        const auto onEdge = [&](float turn) {
            // Turn 0 points straight up. Dividing by the longer component moves the point from the
            // circle out to the edge of the square.
            const Vec2 way(std::sin(std::copysign(turn, turns) * 2 * PI), std::cos(turn * 2 * PI));
            return at(0.5f + way / (2 * std::max(std::abs(way.x), std::abs(way.y))));
        };
        std::vector<DrawVertex> points{at(Vec2(0.5f)), onEdge(0)};
        std::vector<int> triangles;
        // Eighths of a turn land on the square's corners and the middles of its sides, so straight
        // lines between them follow the outline. For 0.3 the points lie at 0.125, 0.25 and 0.3,
        // which makes three triangles; 0 makes none.
        for (int step = 1; static_cast<float>(step - 1) * EIGHTH < std::abs(turns); ++step)
        {
            points.push_back(onEdge(std::min(static_cast<float>(step) * EIGHTH, std::abs(turns))));
            triangles.insert(triangles.end(), {0, step, step + 1});
        }
        List.AddTriangles(points, triangles, Picture, Style);
    }
};

Rect FilledShare(Fill fill, float amount)
{
    switch (fill)
    {
    case Fill::FromLeft: return {{0, 0}, {amount, 1}};
    case Fill::FromRight: return {{1 - amount, 0}, {1, 1}};
    case Fill::FromBottom: return {{0, 0}, {1, amount}};
    case Fill::FromTop: return {{0, 1 - amount}, {1, 1}};
    default: return WHOLE_PICTURE;
    }
}

Rect FitInto(const Rect& area, Vec2 shape, Vec2 pivot)
{
    // The smaller scale fits both axes, and the pivot shares out the room that is left: a 50 by 50
    // shape in 200 by 100 becomes 100 by 100, and a pivot of 0.5 puts it 50 from the left.
    const Vec2 room = area.Size() / shape;
    const Vec2 size = shape * std::min(room.x, room.y);
    const Vec2 min = area.Min + (area.Size() - size) * pivot;
    return {min, min + size};
}

}

std::vector<std::string_view> EnumNames(Fill)
{
    return {"None", "FromLeft", "FromRight", "FromBottom", "FromTop", "Clockwise", "CounterClockwise"};
}

void Image::Describe(Fields<Image>& fields)
{
    fields.Inherit<Graphic>();
    fields.Add("sprite", &Image::sprite);
    fields.Add("preserveAspect", &Image::PreserveAspect);
    fields.Add("tiled", &Image::tiled);
    fields.Set<float>("pixelSize", [](Image& image, float size) {
        if (size <= 0)
            throw JsonError("must be above 0");
        image.pixelSize = size;
    });
    fields.Add("fill", &Image::fill);
    fields.Set<float>("amount", &Image::SetFillAmount);
}

void Image::SetSprite(Asset<Sprite> value)
{
    // Measure takes its answer from the sprite, so a different one can change the layout.
    if (std::exchange(sprite, value) != value)
        Layout::MarkDirty(GetObject());
}

bool Image::IsSliced() const
{
    return sprite && !tiled && !PreserveAspect && sprite->Border() != Vec4(0);
}

void Image::Draw(DrawList& list, float alpha)
{
    Rect whole = GetRect().LocalRect();
    if (Alpha() <= 0 || whole.Width() <= 0 || whole.Height() <= 0)
        return;
    if (sprite && PreserveAspect)
        whole = FitInto(whole, sprite->Size(), GetRect().Pivot());

    const Rect share = FilledShare(fill, amount);
    // FromRight at 0.25 has a share from 0.75 to 1, which in a width of 200 leaves 150 to 200.
    const Rect area{whole.Min + whole.Size() * share.Min, whole.Min + whole.Size() * share.Max};
    const auto painter = [&](float unitsPerPixel) {
        return Painter{list, Tint(alpha), GetLook(),
                       sprite ? sprite->RegionAt(unitsPerPixel * list.PixelsPerUnit()) : Region()};
    };
    const Vec2 stretch = sprite ? whole.Size() / sprite->Size() : Vec2(1);

    if (fill == Fill::Clockwise || fill == Fill::CounterClockwise)
        painter(std::max(stretch.x, stretch.y)).Sector(whole, fill == Fill::Clockwise ? amount : -amount);
    else if (IsSliced())
    {
        const Vec4 sides = sprite->Border();
        const Margins border{{sides.x, sides.y}, {sides.z, sides.w}};

        // Corners that do not fit shrink on both axes, and so stay round.
        const Vec2 room = whole.Size() / glm::max(border.Total(), Vec2(0.001f));
        // In a width of 30, borders of 20 and 20 bring the scale down to 0.75 for the height as
        // well.
        const float scale = std::min({pixelSize, room.x, room.y});
        painter(scale).Sliced(area, {border.Min * scale, border.Max * scale},
                              {border.Min / sprite->Size(), border.Max / sprite->Size()});
    }
    else if (sprite && tiled)
        painter(pixelSize).Tiled(area, sprite->Size() * pixelSize);
    else
        painter(std::max(stretch.x, stretch.y)).Quad(area, share);
}

LayoutSize Image::Measure(Axis axis)
{
    // The negative defaults count as no opinion, so a sliced or tiled image leaves its size to
    // other sources.
    if (!sprite || tiled || IsSliced())
        return {};
    return {.Preferred = sprite->Size()[axis]};
}

void Image::SetAnimated(AnimatorName channel, float value)
{
    if (channel == AnimatorName("fill"))
        SetFillAmount(value);
    else
        Graphic::SetAnimated(channel, value);
}

}
