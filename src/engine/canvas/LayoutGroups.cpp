/*
 * Sizes and positions the children of rows, columns and grids, one axis at a time. Measure reports
 * what a group needs, and Arrange divides the length that its rectangle really has and hands it
 * out through PlaceAlong. A line shares its length among the children along its direction, but
 * fits each child by itself across it. A grid derives a shape from the number of children and
 * fills it with equal cells. Measuring and arranging use the same helpers, so both must keep
 * agreeing on sizes and shape.
 */
#include "engine/canvas/LayoutGroups.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<RowLayout, ColumnLayout, GridLayout> registered;

// Rounds up: 7 cells over 3 columns take (7 + 2) / 3 = 3 rows. The divisor must be above 0, which
// Shape sees to.
int DivideUp(int count, int divisor)
{
    return (count + divisor - 1) / divisor;
}

}

void LineLayout::Describe(Fields<LineLayout>& fields)
{
    fields.Inherit<LayoutGroup>();
    fields.Add("spacing", &LineLayout::spacing);
    fields.Add("controlWidth", &LineLayout::controlWidth);
    fields.Add("controlHeight", &LineLayout::controlHeight);
    fields.Add("expandWidth", &LineLayout::expandWidth);
    fields.Add("expandHeight", &LineLayout::expandHeight);
}

void LineLayout::SetSpacing(float value)
{
    spacing = value;
    Layout::MarkDirty(GetObject());
}

/// A child that is anchored to stretch across the line is left to its anchors there.
bool LineLayout::Places(const UiRect& item, Axis axis) const
{
    return axis == direction || Controls(axis) || item.AnchorMin()[axis] == item.AnchorMax()[axis];
}

LayoutSize LineLayout::SizeOf(const UiRect& item, Axis axis) const
{
    // A child that the group does not control has equal Min and Preferred, so it is never
    // squeezed. One that stretches across the line counts as 0 there, as its length follows from
    // the group's.
    LayoutSize size{0, 0, 0};
    if (Controls(axis))
        size = Layout::Measure(item.GetObject(), axis);
    else if (const Ref<SizeFitter> fitter = item.Get<SizeFitter>(); fitter && fitter->Fits(axis))
        size.Min = size.Preferred = Layout::Measure(item.GetObject(), axis).Preferred;
    else if (Places(item, axis))
        size.Min = size.Preferred = item.Size()[axis];

    // Expanding raises the share of spare room to at least 1. Along the line this widens the cell
    // even of a child that keeps its own length.
    if (axis == HORIZONTAL ? expandWidth : expandHeight)
        size.Flexible = std::max(size.Flexible, 1.f);
    return size;
}

LayoutSize LineLayout::Measure(Axis axis)
{
    const std::vector<UiRect*> items = Items();
    // The check for no items matters: the size is unsigned, so 0 - 1 would wrap to a huge number.
    const float gaps = axis == direction && !items.empty() ? spacing * static_cast<float>(items.size() - 1) : 0;
    const auto combine = [&](float total, float one) { return axis == direction ? total + one : std::max(total, one); };

    LayoutSize total{0, 0, 0};
    for (const UiRect* item : items)
    {
        const LayoutSize size = SizeOf(*item, axis);
        total = {combine(total.Min, size.Min), combine(total.Preferred, size.Preferred),
                 combine(total.Flexible, size.Flexible)};
    }
    const float extra = gaps + padding.Total()[axis];
    // Flexible is a weight and not a length, so gaps and padding do not go into it.
    return {total.Min + extra, total.Preferred + extra, total.Flexible};
}

void LineLayout::Arrange(Axis axis)
{
    axis == direction ? ArrangeAlong(axis) : ArrangeAcross(axis);
}

void LineLayout::ArrangeAlong(Axis axis)
{
    const float room = GetRect().Size()[axis];
    // The totals already hold padding and gaps, so they are compared with the whole room. With Min
    // 100, Preferred 200 and room 150, every child gets half of the way from its minimum to its
    // preferred length. With room 260 and Flexible 2, each unit of Flexible earns 30.
    const LayoutSize total = Measure(axis);
    const float granted = InverseLerp(total.Min, total.Preferred, room);
    const float perFlexible = total.Flexible > 0 ? std::max(room - total.Preferred, 0.f) / total.Flexible : 0;
    const float used = Mix(total.Min, total.Preferred, granted) + perFlexible * total.Flexible;

    float inset = StartOf(axis, used - padding.Total()[axis]);
    for (UiRect* item : Items())
    {
        const LayoutSize size = SizeOf(*item, axis);
        const float cell = Mix(size.Min, size.Preferred, granted) + size.Flexible * perFlexible;
        // A child that is not controlled keeps its length and is aligned within its cell: 100 in a
        // cell of 130, centred at 0.5, starts 15 further in.
        const float length = Controls(axis) ? cell : size.Preferred;
        item->PlaceAlong(axis, inset + (cell - length) * AlignmentAlong(axis), length);
        inset += cell + spacing;
    }
}

void LineLayout::ArrangeAcross(Axis axis)
{
    const float room = GetRect().Size()[axis] - padding.Total()[axis];
    for (UiRect* item : Items())
    {
        if (!Places(*item, axis))
            continue;
        const LayoutSize size = SizeOf(*item, axis);
        const bool grows = Controls(axis) && size.Flexible > 0;
        // The minimum wins over the room, so a child with Min 100 sticks out of a room of 80.
        const float length = std::max(size.Min, grows ? room : std::min(room, size.Preferred));
        item->PlaceAlong(axis, StartOf(axis, length), length);
    }
}

void GridLayout::Describe(Fields<GridLayout>& fields)
{
    fields.Inherit<LayoutGroup>();
    fields.Add("cell", &GridLayout::cell);
    fields.Add("spacing", &GridLayout::spacing);
    fields.Add("columns", &GridLayout::columns);
    fields.Add("rows", &GridLayout::rows);
}

/// The columns and rows that so many cells take.
glm::ivec2 GridLayout::Shape(int count) const
{
    // Fixed columns win when both are set.
    if (columns <= 0 && rows > 0)
        return {DivideUp(count, rows), std::min(count, rows)};
    // So many columns have one gap fewer, hence the extra spacing: a room of 320 with cells of 100
    // and gaps of 10 gives 330 / 110 = 3. The 0.01 keeps rounding from losing a column that just
    // fits. As this reads the current width, the width must be settled before the height is
    // measured.
    const float room = GetRect().Size().x - padding.Total().x + spacing.x + 0.01f;
    const int across = columns > 0 ? columns : std::max(1, static_cast<int>(room / std::max(cell.x + spacing.x, 1.f)));
    return {std::min(count, across), DivideUp(count, across)};
}

float GridLayout::LengthOf(Axis axis, int cells) const
{
    // Three cells of 100 with gaps of 10 take 3 * 110 - 10 = 320. No cells would give -10, hence
    // the floor of 0.
    return std::max(0.f, static_cast<float>(cells) * (cell[axis] + spacing[axis]) - spacing[axis]);
}

LayoutSize GridLayout::Measure(Axis axis)
{
    const float length = LengthOf(axis, Shape(static_cast<int>(Items().size()))[axis]) + padding.Total()[axis];
    return {length, length};
}

void GridLayout::Arrange(Axis axis)
{
    const std::vector<UiRect*> items = Items();
    const glm::ivec2 shape = Shape(static_cast<int>(items.size()));
    const float start = StartOf(axis, LengthOf(axis, shape[axis]));
    const bool byColumns = columns <= 0 && rows > 0;
    for (int index = 0; UiRect * item : items)
    {
        // Whole division picks the line and the remainder the place in it: with 2 fixed rows,
        // index 5 lands in column 2, row 1.
        const Vec2 place = byColumns ? Vec2(index / shape.y, index % shape.y) : Vec2(index % shape.x, index / shape.x);
        item->PlaceAlong(axis, start + place[axis] * (cell[axis] + spacing[axis]), cell[axis]);
        ++index;
    }
}

}
