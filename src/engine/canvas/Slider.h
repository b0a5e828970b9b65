#pragma once

#include "engine/canvas/Button.h"

namespace tillwave
{

/// A value within a range, shown from left to right by a fill and a handle. It is a progress bar when not interactable.
class Slider : public Control, public DragHandler
{
public:
    static void Describe(Fields<Slider>& fields);

    float Value() const { return value; }
    void SetValue(float wanted);

    void SetRange(float minValue, float maxValue);

    /// Within 0..1.
    float NormalizedValue() const { return InverseLerp(min, max, value); }

    void OnPointerDown(const PointerEvent& event) override { FollowPointer(event); }
    void OnDrag(const PointerEvent& event) override { FollowPointer(event); }
    bool DragsAtOnce() const override { return true; }

    Signal<float> ValueChanged;

protected:
    void OnCreated() override;

private:
    void FollowPointer(const PointerEvent& event);
    void Show();

    float min = 0;
    float max = 1;
    float value = 0;
    bool wholeNumbers = false;

    /// Each spans, or moves along, its own parent.
    Ref<UiRect> fill;
    Ref<UiRect> handle;
};

}
