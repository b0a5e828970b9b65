#pragma once

#include "engine/scene/Tweens.h"

namespace tillwave
{
class CanvasGroup;
class Graphic;
class Image;
class Slider;
class UiRect;
}

/// Tweens of UI components. Each belongs to the component and goes from the value it has when the tween begins.
namespace tillwave::Tweens
{

Tween Fade(CanvasGroup& group, float alpha, float duration);
Tween Fade(Graphic& graphic, float alpha, float duration);
Tween Tint(Graphic& graphic, Color to, float duration);
Tween FillAmount(Image& image, float to, float duration);
Tween Value(Slider& slider, float to, float duration);
Tween SizeDelta(UiRect& rect, Vec2 to, float duration);
Tween MoveAnchored(UiRect& rect, Vec2 to, float duration);

/// Leaves the other axis alone: 0 is x and 1 is y.
Tween MoveAnchored(UiRect& rect, int axis, float to, float duration);

}
