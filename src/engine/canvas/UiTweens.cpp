/*
 * Builds tweens for UI components from an accessor pair, a target value and a duration. The public
 * functions pass these to Property, which wraps them in the two callbacks that Tween::To takes.
 */
#include "engine/canvas/UiTweens.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"

namespace tillwave::Tweens
{

namespace
{

template <class Target, class Getter, class Setter, class T>
Tween Property(Target& target, Getter get, Setter set, T to, float duration)
{
    // std::invoke lets an accessor be a member function, a data member or a lambda. Both callbacks
    // hold the target by reference, so it must outlive their last call.
    return Tween::To<T>(
        target, [&target, get] { return std::invoke(get, target); },
        [&target, set](T value) { std::invoke(set, target, value); }, to, duration);
}

}

Tween Fade(CanvasGroup& group, float alpha, float duration)
{
    // Alpha is a data member here, so a pointer to it can serve as the getter, but writing it
    // takes a lambda.
    return Property(
        group, &CanvasGroup::Alpha, [](CanvasGroup& faded, float value) { faded.Alpha = value; }, alpha, duration);
}

Tween Fade(Graphic& graphic, float alpha, float duration)
{
    return Property(graphic, &Graphic::Alpha, &Graphic::SetAlpha, alpha, duration);
}

Tween Tint(Graphic& graphic, Color to, float duration)
{
    return Property(graphic, &Graphic::GetColor, &Graphic::SetColor, to, duration);
}

Tween FillAmount(Image& image, float to, float duration)
{
    return Property(image, &Image::FillAmount, &Image::SetFillAmount, to, duration);
}

Tween Value(Slider& slider, float to, float duration)
{
    return Property(slider, &Slider::Value, &Slider::SetValue, to, duration);
}

Tween SizeDelta(UiRect& rect, Vec2 to, float duration)
{
    return Property(rect, &UiRect::SizeDelta, &UiRect::SetSizeDelta, to, duration);
}

Tween MoveAnchored(UiRect& rect, Vec2 to, float duration)
{
    return Property(rect, &UiRect::AnchoredPosition, &UiRect::SetAnchoredPosition, to, duration);
}

Tween MoveAnchored(UiRect& rect, int axis, float to, float duration)
{
    const auto get = [axis](const UiRect& moved) { return moved.AnchoredPosition()[axis]; };
    const auto set = [axis](UiRect& moved, float value) {
        // The position is read anew for each write, so a change to the other axis in the meantime
        // survives: with axis 0 and value 25, (10, 40) becomes (25, 40).
        Vec2 position = moved.AnchoredPosition();
        position[axis] = value;
        moved.SetAnchoredPosition(position);
    };
    return Property(rect, get, set, to, duration);
}

}
