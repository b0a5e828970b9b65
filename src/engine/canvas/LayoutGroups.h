#pragma once

#include "engine/canvas/Layout.h"

namespace tillwave
{

/// Puts the children one after another. Each keeps its own size, except along an axis that the group controls.
class LineLayout : public LayoutGroup
{
public:
    static void Describe(Fields<LineLayout>& fields);

    Axis Direction() const { return direction; }

    float Spacing() const { return spacing; }
    void SetSpacing(float value);

    LayoutSize Measure(Axis axis) override;
    void Arrange(Axis axis) override;

protected:
    explicit LineLayout(Axis direction) : direction(direction) {}

private:
    LayoutSize SizeOf(const UiRect& item, Axis axis) const;
    void ArrangeAlong(Axis axis);
    void ArrangeAcross(Axis axis);
    bool Places(const UiRect& item, Axis axis) const;
    bool Controls(Axis axis) const { return axis == HORIZONTAL ? controlWidth : controlHeight; }

    Axis direction;
    float spacing = 0;
    bool controlWidth = false;
    bool controlHeight = false;
    bool expandWidth = false;
    bool expandHeight = false;
};

class RowLayout : public LineLayout
{
public:
    RowLayout() : LineLayout(HORIZONTAL) {}
};

class ColumnLayout : public LineLayout
{
public:
    ColumnLayout() : LineLayout(VERTICAL) {}
};

/// Puts the children into cells of one size: row by row, or column by column when the number of rows is fixed.
class GridLayout : public LayoutGroup
{
public:
    static void Describe(Fields<GridLayout>& fields);

    Vec2 Spacing() const { return spacing; }

    /// 0 unless fixed; with neither, there are as many columns as fit.
    int FixedColumns() const { return columns; }
    int FixedRows() const { return rows; }

    LayoutSize Measure(Axis axis) override;
    void Arrange(Axis axis) override;

private:
    glm::ivec2 Shape(int count) const;
    float LengthOf(Axis axis, int cells) const;

    Vec2 cell{100};
    Vec2 spacing{0};
    int columns = 0;
    int rows = 0;
};

}
