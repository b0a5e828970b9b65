#pragma once

#include "engine/async/Tween.h"

namespace tillwave
{
class Image;
class Object;
}

namespace tillwave::TweenUtils
{

/// Flies `target` along a curve to `destination`, wherever that has moved by then. The tween belongs to `target`.
Tween Bezier2TweenTransform(Object& target, Vec3 startPos, Vec3 control, Object& destination, float duration,
                            Ease ease = Ease::Linear);

/// Turns the image white and back within `duration`, and leaves alone those that shared its look.
Tween FlashImageTween(Image& image, float duration);

}
