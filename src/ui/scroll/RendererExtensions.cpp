/*
 * Places rectangles in the world or on the screen and tests them against each other. Overlap
 * compares world rectangles that leave rotation out, while visibility projects the real corners
 * through the root canvas.
 */
#include "ui/scroll/RendererExtensions.h"

#include "engine/base/Screen.h"
#include "engine/canvas/Canvas.h"

#include <algorithm>

namespace tillwave::RendererExtensions
{

namespace
{

// The bounds lie half the scaled size either side of the position: 100 wide at x 200 with a scale
// of 0.5 spans 175 to 225. A scale of -1 gives 250 to 150, which `Upright` puts in order.
Rect AroundPosition(const UiRect& rect, Vec2 size)
{
    const Vec2 half = size * Vec2(rect.GetObject().WorldScale()) / 2.f;
    return {Vec2(rect.Position()) - half, Vec2(rect.Position()) + half};
}

Rect Upright(const Rect& rect)
{
    return {glm::min(rect.Min, rect.Max), glm::max(rect.Min, rect.Max)};
}

bool HasCornerIn(const UiRect& rect, const Rect& screenArea)
{
    // Without a canvas there is no way to the screen, so the answer is false.
    const Ref<Canvas> canvas = Canvas::RootOf(rect.GetObject());
    return canvas && rect.GetObject().Parent() && std::ranges::any_of(rect.WorldCorners(), [&](Vec3 corner) {
               return screenArea.Contains(canvas->WorldToScreen(corner));
           });
}

}

Rect WorldRectReal(const UiRect& rect)
{
    return AroundPosition(rect, rect.Size());
}

Rect WorldRect(const UiRect& rect)
{
    return AroundPosition(rect, rect.SizeDelta());
}

bool Overlaps(const UiRect& a, const UiRect& b, bool allowInverse)
{
    const Rect first = allowInverse ? Upright(WorldRectReal(a)) : WorldRectReal(a);
    const Rect second = allowInverse ? Upright(WorldRectReal(b)) : WorldRectReal(b);
    // Strict comparisons, so rectangles that merely touch do not overlap.
    return glm::all(glm::lessThan(first.Min, second.Max)) && glm::all(glm::lessThan(second.Min, first.Max));
}

bool IsVisible(const UiRect& rect)
{
    return HasCornerIn(rect, {Vec2(0), Screen::Get().Size()});
}

bool IsVisibleIn(const UiRect& rect, const UiRect& other)
{
    return HasCornerIn(rect, other.ScreenRect());
}

}
