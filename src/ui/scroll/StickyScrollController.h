#pragma once

#include "engine/canvas/UiRect.h"
#include "engine/scene/Blueprint.h"

namespace tillwave
{

/// A set of a rectangle's sides.
struct Sides
{
    bool Top = false;
    bool Bot = false;
    bool Left = false;
    bool Right = false;

    using OnlyRead = void;
    static void Describe(Fields<Sides>& fields);

    bool Any() const { return Top || Bot || Left || Right; }
    std::string ToString() const;
};

/// The entry of a list that must stay in sight.
class StickyScrollElement : public UiComponent
{
public:
    static void Describe(Fields<StickyScrollElement>& fields);

    float Alpha() const;
    void SetAlpha(float alpha);

    /// A copy with the texts, sprites and colours that this one has now.
    StickyScrollElement& Copy(Object& parent) const;

    /// Keeps this one as large as `model`.
    void AttachForSizeSetter(UiRect& model);

private:
    Blueprint blueprint;
    Subscription following;
};

/// Beside a scroll view: while the sticky element is not wholly in sight, a copy of it is pinned to the side it left
/// by.
class StickyScrollController : public UiComponent
{
public:
    static void Describe(Fields<StickyScrollController>& fields);

    /// The sides by which the target sticks out of the bounds, which are in the world.
    static Sides CountInsideCornersWithIgnore(const UiRect& target, const Rect& bounds, Sides ignored);
    static int CountInsideCorners(const UiRect& target, const Rect& bounds);

    /// Empty for a list without one.
    Ref<StickyScrollElement> Element();
    void OnScrollValueChanged2();

private:
    void OnStarted() override;
    void Pin(Sides sides);

    Sides ignoreSides;
    Ref<StickyScrollElement> element;
    Ref<StickyScrollElement> clone;
};

}
