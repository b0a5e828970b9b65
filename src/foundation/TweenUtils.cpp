/*
 * Builds two tweens: a curved flight that reads its end point afresh on each step, and a flash on
 * the image's own cloned material.
 */
#include "foundation/TweenUtils.h"

#include "engine/canvas/Image.h"
#include "foundation/MathUtils.h"
#include "ui/effects/VisualEffects.h"

namespace tillwave::TweenUtils
{

Tween Bezier2TweenTransform(Object& target, Vec3 startPos, Vec3 control, Object& destination, float duration, Ease ease)
{
    // A destination that is destroyed on the way leaves the flight to end where it last was.
    auto fly = [&target, startPos, control, goal = Ref(destination), end = destination.Position()](float t) mutable {
        if (goal)
            end = goal->Position();
        target.SetPosition(MathUtils::Bezier2(startPos, control, end, t));
    };
    return Tween(target, duration, fly).SetEase(ease).RunLate();
}

Tween FlashImageTween(Image& image, float duration)
{
    UiMaterialCloner& cloner = image.GetObject().GetOrAdd<UiMaterialCloner>();
    cloner.Init();
    // Two loops of half the duration each: with a duration of 1, `Flash` climbs to 1 in 0.5 and
    // returns in the other 0.5.
    return Tween(cloner, duration / 2, [&cloner](float t) { cloner.Material().Flash = t; }).SetLoops(2, Loop::Yoyo);
}

}
