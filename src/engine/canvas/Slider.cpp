/*
 * Keeps a number within a range and shows it through the horizontal anchors of a fill and a
 * handle. Pointer input, a new range and creation all lead to SetValue, which limits the value,
 * updates the display and emits ValueChanged if the value differs.
 */
#include "engine/canvas/Slider.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<Slider> registered;

}

void Slider::Describe(Fields<Slider>& fields)
{
    fields.Inherit<Control>();
    fields.Add("min", &Slider::min);
    fields.Add("max", &Slider::max);
    fields.Add("value", &Slider::value);
    fields.Add("wholeNumbers", &Slider::wholeNumbers);
    fields.Add("fill", &Slider::fill);
    fields.Add("handle", &Slider::handle);
}

void Slider::SetValue(float wanted)
{
    // Limiting comes after rounding, so the ends of the range win over whole numbers.
    const float allowed = std::max(min, std::min(wholeNumbers ? std::round(wanted) : wanted, max));
    const bool changed = std::exchange(value, allowed) != allowed;
    // Needed even for an unchanged value, since SetRange may have changed its share of the range.
    Show();
    if (changed)
        ValueChanged.Emit(allowed);
}

void Slider::SetRange(float minValue, float maxValue)
{
    min = minValue;
    max = maxValue;
    SetValue(value);
}

void Slider::OnCreated()
{
    SetValue(value);
}

void Slider::FollowPointer(const PointerEvent& event)
{
    const Ref<UiRect> moving = handle ? handle : fill;
    const Ref<UiRect> track = moving ? moving->ParentRect() : GetRect();
    // On a track of 0..200 with a range of 0..10, a pointer at 50 sets 2.5.
    if (const std::optional<Vec2> point = track->ScreenToLocal(event.Position); point && AcceptsPress())
        SetValue(Mix(min, max, InverseLerp(track->LocalRect().Min.x, track->LocalRect().Max.x, point->x)));
}

void Slider::Show()
{
    const float share = NormalizedValue();
    if (fill)
        fill->SetAnchors({0, fill->AnchorMin().y}, {share, fill->AnchorMax().y});
    if (handle)
        handle->SetAnchors({share, handle->AnchorMin().y}, {share, handle->AnchorMax().y});
}

}
