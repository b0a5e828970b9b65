/*
 * Lays children out in equal cells, in lines that run along the start axis and stack along the
 * other. Measuring across the flow and arranging both take the cell size from the rectangle and
 * then break the children into lines, so the depth reported matches the lines placed. The row and
 * column counts only set the cell size; a line ends where the next cell no longer fits.
 */
#include "ui/layout/AutoFlowLayout.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<AutoFlowLayout, AutoFlowLayoutStuffer> registered;

/// Cells that fill a line exactly may overshoot it by rounding.
constexpr float SLACK = 0.01f;

int DivideUp(int count, int divisor)
{
    return divisor > 0 ? (count + divisor - 1) / divisor : 0;
}

}

void AutoFlowLayout::Describe(Fields<AutoFlowLayout>& fields)
{
    fields.Inherit<LayoutGroup>();
    fields.Add("startAxis", &AutoFlowLayout::startAxis);
    fields.Add("constrainChildrenCount", &AutoFlowLayout::constrainChildrenCount);
    fields.Add("spacing", &AutoFlowLayout::spacing);
    fields.Add("expandHorizontalSpacing", &AutoFlowLayout::expandHorizontalSpacing);
    fields.Add("childForceExpandWidth", &AutoFlowLayout::childForceExpandWidth);
    fields.Add("childForceExpandHeight", &AutoFlowLayout::childForceExpandHeight);
    fields.Add("invertOrder", &AutoFlowLayout::invertOrder);
    fields.Add("fixedRows", &AutoFlowLayout::fixedRows);
    fields.Add("fixedColumns", &AutoFlowLayout::fixedColumns);
}

void AutoFlowLayout::SetStartAxis(Axis axis)
{
    if (std::exchange(startAxis, axis) != axis)
        Layout::MarkDirty(GetObject());
}

// Fixed rows win over fixed columns, and when both are set they are used as they stand, whatever
// the child count. With neither, five children give 3 by 2 in a wide layout: the root of 5 rounds
// up to 3, and 5 over 3 rounds up to 2.
glm::ivec2 AutoFlowLayout::CalcRowsColumns(int childCount, bool wide) const
{
    if (childCount < 1)
        return {0, 0};
    if (fixedRows)
        return {fixedColumns.value_or(DivideUp(childCount, *fixedRows)), *fixedRows};
    if (fixedColumns)
        return {*fixedColumns, DivideUp(childCount, *fixedColumns)};
    const int more = static_cast<int>(std::ceil(std::sqrt(childCount)));
    const int fewer = DivideUp(childCount, more);
    return wide ? glm::ivec2(more, fewer) : glm::ivec2(fewer, more);
}

Vec2 AutoFlowLayout::CalculateCellSize() const
{
    const Vec2 size = GetRect().Size();
    const int count = std::max(static_cast<int>(Items().size()), constrainChildrenCount);
    const Vec2 cells = CalcRowsColumns(count, size.x >= size.y);
    Vec2 cell(0);
    // An axis without cells keeps size 0 instead of dividing by it. With 340 units, 20 of padding,
    // gaps of 10 and three cells, each gets (340 - 20 - 20) / 3 = 100.
    for (const Axis axis : {HORIZONTAL, VERTICAL})
        if (cells[axis] > 0)
            cell[axis] = (size[axis] - spacing[axis] * (cells[axis] - 1) - padding.Total()[axis]) / cells[axis];
    return cell;
}

std::vector<AutoFlowLayout::Line> AutoFlowLayout::Flow(Vec2 cell) const
{
    std::vector<UiRect*> items = Items();
    // Five children in lines of three, stacked from the bottom, become 5 4 3 and 2 1 here;
    // placement turns each line round, so 1 2 ends up above 3 4 5.
    if (invertOrder && StacksBackwards())
        std::ranges::reverse(items);

    const float room = GetRect().Size()[startAxis] - padding.Total()[startAxis];
    std::vector<Line> lines;
    float used = 0;
    for (UiRect* item : items)
    {
        // The first child opens a line even when its cell is too long, so no line is empty and
        // PlaceAlong can divide by the count.
        if (lines.empty() || used + cell[startAxis] > room + SLACK)
        {
            lines.emplace_back();
            used = 0;
        }
        lines.back().push_back(item);
        used += cell[startAxis] + spacing[startAxis];
    }
    return lines;
}

/// Of all the lines together, without the padding.
float AutoFlowLayout::Depth(std::size_t lineCount, Vec2 cell) const
{
    const Axis across = CrossAxis();
    return lineCount == 0 ? 0 : static_cast<float>(lineCount) * (cell[across] + spacing[across]) - spacing[across];
}

LayoutSize AutoFlowLayout::Measure(Axis axis)
{
    if (axis == CrossAxis())
    {
        const Vec2 cell = CalculateCellSize();
        const float depth = Depth(Flow(cell).size(), cell) + padding.Total()[axis];
        return {depth, depth};
    }
    // A line can wrap down to one child, so the minimum along the flow comes from the widest
    // child, not from their sum.
    float widest = 0;
    for (const UiRect* item : Items())
        widest = std::max(widest, Layout::Measure(item->GetObject(), axis).Min);
    return {.Min = widest + padding.Total()[axis]};
}

void AutoFlowLayout::Arrange(Axis)
{
    // The cells' shape depends on both sides of the rectangle, so each pass places both axes afresh.
    const Vec2 cell = CalculateCellSize();
    const std::vector<Line> lines = Flow(cell);
    for (const Line& line : lines)
        PlaceAlong(line, cell);
    PlaceAcross(lines, cell);
}

void AutoFlowLayout::PlaceAlong(const Line& line, Vec2 cell) const
{
    const auto count = static_cast<float>(line.size());
    const float room = GetRect().Size()[startAxis] - padding.Total()[startAxis];
    float length = cell[startAxis];
    float gap = spacing[startAxis];
    const float free = room - (length + gap) * count + gap;

    float inset = LeadingPadding(startAxis);
    // Take 320 of room and two cells of 100 with a gap of 10: 110 is free. Expanding makes the
    // cells 155, spreading makes the gap 120, and otherwise the alignment's share of 110 moves the
    // line. A lone cell has no gap to widen, so it is aligned.
    if (startAxis == HORIZONTAL ? childForceExpandWidth : childForceExpandHeight)
        length += free / count;
    else if (expandHorizontalSpacing && line.size() > 1)
        gap += free / (count - 1);
    else
        inset += free * AlignmentAlong(startAxis);

    for (std::size_t index = 0; index < line.size(); ++index)
    {
        line[StacksBackwards() ? line.size() - 1 - index : index]->PlaceAlong(startAxis, inset, length);
        inset += length + gap;
    }
}

void AutoFlowLayout::PlaceAcross(std::span<const Line> lines, Vec2 cell) const
{
    const Axis across = CrossAxis();
    const float start = StartOf(across, Depth(lines.size(), cell));
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        const auto place = static_cast<float>(StacksBackwards() ? lines.size() - 1 - index : index);
        for (UiRect* item : lines[index])
            item->PlaceAlong(across, start + place * (cell[across] + spacing[across]), cell[across]);
    }
}

void AutoFlowLayoutStuffer::Describe(Fields<AutoFlowLayoutStuffer>& fields)
{
    fields.Add("layout", &AutoFlowLayoutStuffer::layout);
}

}
