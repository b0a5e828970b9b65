#pragma once

#include "engine/canvas/Layout.h"
#include "engine/scene/Template.h"

#include <span>

namespace tillwave
{

/// Divides its rectangle into as many equal cells as its children need, and flows them into rows or columns.
class AutoFlowLayout : public LayoutGroup
{
public:
    static void Describe(Fields<AutoFlowLayout>& fields);

    /// The way the children flow first.
    Axis StartAxis() const { return startAxis; }
    void SetStartAxis(Axis axis);

    /// Columns and rows. Unless they are fixed, a wide layout has more columns and a tall one more rows.
    glm::ivec2 CalcRowsColumns(int childCount, bool wide) const;
    Vec2 CalculateCellSize() const;

    LayoutSize Measure(Axis axis) override;
    void Arrange(Axis axis) override;

private:
    /// A row, or a column for a vertical flow.
    using Line = std::vector<UiRect*>;

    Axis CrossAxis() const { return startAxis == HORIZONTAL ? VERTICAL : HORIZONTAL; }

    /// Whether the lines are stacked from the bottom or the right, which also reverses each of them.
    bool StacksBackwards() const { return AlignmentAlong(CrossAxis()) == 1; }

    std::vector<Line> Flow(Vec2 cell) const;
    float Depth(std::size_t lineCount, Vec2 cell) const;
    void PlaceAlong(const Line& line, Vec2 cell) const;
    void PlaceAcross(std::span<const Line> lines, Vec2 cell) const;

    Axis startAxis = HORIZONTAL;

    /// The cells are sized for at least so many children.
    int constrainChildrenCount = 0;
    Vec2 spacing{0};

    /// Spreads what a line leaves free between its cells.
    bool expandHorizontalSpacing = false;

    /// Along the flow, these share what a line leaves free among its cells.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    /// Takes the children from the last when the lines are stacked backwards.
    bool invertOrder = false;
    std::optional<int> fixedRows;
    std::optional<int> fixedColumns;
};

/// Puts one new child into each of its layouts in turn.
class AutoFlowLayoutStuffer : public Component
{
public:
    static void Describe(Fields<AutoFlowLayoutStuffer>& fields);

    bool CanAdd() const { return current < layout.size(); }
    void ResetOrder() { current = 0; }

    /// Empty when every layout has had its turn.
    template <class T>
    Ref<T> Add(const Template& source)
    {
        return CanAdd() ? source.Instantiate<T>(&layout[current++]->GetObject()) : nullptr;
    }

private:
    std::vector<Ref<AutoFlowLayout>> layout;
    std::size_t current = 0;
};

}
