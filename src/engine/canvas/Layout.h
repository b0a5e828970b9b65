#pragma once

#include "engine/canvas/UiRect.h"

namespace tillwave
{

/// What an object asks of a layout along one axis. A negative value leaves the answer to its other components.
struct LayoutSize
{
    float Min = -1;
    float Preferred = -1;

    /// Its share of the room that is left over.
    float Flexible = -1;
};

/// A component with an opinion on its object's size.
class LayoutSource
{
public:
    virtual LayoutSize Measure(Axis axis) = 0;

    /// The highest wins, and among equals the largest size.
    virtual int LayoutPriority() const { return 0; }

protected:
    ~LayoutSource() = default;
};

/// Widths are settled first, so that a height may depend on them.
namespace Layout
{

/// The verdict of all the object's sources; no value is negative.
LayoutSize Measure(const Object& object, Axis axis);

/// Has the layouts that the object takes part in worked out again at the end of the frame.
void MarkDirty(Object& object);

/// Lays out the object and everything below it at once.
void Rebuild(Object& object);

/// Does at once what is waiting for the end of the frame.
void Flush();

}

/// Overrides what its object asks of a layout, or takes it out of the layout.
class LayoutElement : public UiComponent, public LayoutSource
{
public:
    static void Describe(Fields<LayoutElement>& fields);

    bool IgnoresLayout() const { return ignore; }
    void SetIgnoresLayout(bool value);

    LayoutSize Measure(Axis axis) override { return {min[axis], preferred[axis], flexible[axis]}; }
    int LayoutPriority() const override { return priority; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Vec2 min{-1};
    Vec2 preferred{-1};
    Vec2 flexible{-1};
    bool ignore = false;
    int priority = 1;
};

/// Gives its own rectangle the size that the object prefers.
class SizeFitter : public UiComponent
{
public:
    static void Describe(Fields<SizeFitter>& fields);

    bool Fits(Axis axis) const { return IsEnabled() && (axis == HORIZONTAL ? width : height); }

protected:
    void OnEnabled() override;

private:
    bool width = false;
    bool height = false;
};

/// Places its object's active children.
class LayoutGroup : public UiComponent, public LayoutSource
{
public:
    static void Describe(Fields<LayoutGroup>& fields);

    virtual void Arrange(Axis axis) = 0;

protected:
    void OnEnabled() override;
    void OnChildrenChanged() override;

    std::vector<UiRect*> Items() const;

    /// The padding at the left or at the top.
    float LeadingPadding(Axis axis) const { return axis == HORIZONTAL ? padding.Min.x : padding.Max.y; }

    /// 0 at the left or at the top, 1 at the other side.
    float AlignmentAlong(Axis axis) const;

    /// The inset at which content of that length begins.
    float StartOf(Axis axis, float length) const;

    Margins padding;
    Alignment alignment = Alignment::Center;
};

}
