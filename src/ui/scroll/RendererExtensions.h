#pragma once

#include "engine/canvas/UiRect.h"

/// Where rectangles are, and whether they can be seen.
namespace tillwave::RendererExtensions
{

/// Its size in the world, centred on its position whatever its pivot.
Rect WorldRectReal(const UiRect& rect);

/// The same with the size delta for the size.
Rect WorldRect(const UiRect& rect);

/// By their `WorldRectReal`; one that is mirrored counts only with `allowInverse`.
bool Overlaps(const UiRect& a, const UiRect& b, bool allowInverse = false);

/// Whether it has a parent, and a corner on the screen or within `other`.
bool IsVisible(const UiRect& rect);
bool IsVisibleIn(const UiRect& rect, const UiRect& other);

}
