/*
 * Keeps a real value and a displayed one, and lets the second catch up with the first. Setting the
 * real value runs UpdateDisplay(), which copies it at once here and glides in the float version.
 * The displayed value in turn drives the label through UpdateText(). Both values are public, so
 * that a component such as the particle one can watch the gap between them.
 */
#pragma once

#include "engine/async/Reactive.h"
#include "engine/async/Tween.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/Slider.h"

#include <fmt/core.h>

namespace tillwave
{

class ParticleSystem;

/// Beside a slider: a value that is shown on its way to the real one.
template <class T>
class TweenSlider : public UiComponent
{
public:
    static void Describe(Fields<TweenSlider>& fields)
    {
        fields.Add("text", &TweenSlider::text);
        fields.Add("timeDisplayUpdate", &TweenSlider::timeDisplayUpdate);
    }

    virtual void Set(T value, bool instant)
    {
        RealValue.Set(value);
        // Listeners hear of the movement now instead of at the next OnUpdate(), which takes it
        // back if the value was already on display.
        if (!instant)
            return IsMoving.Set(true);
        // Setting the real value may just have begun a glide through UpdateDisplay(). Left
        // running, it would overwrite the value set below.
        changeTween.Kill();
        DisplayValue.Set(value);
    }

    bool HasText() const { return static_cast<bool>(text); }

    void SetupText(const Ref<Label>& label)
    {
        // Without this the former label's subscription would go on beside the new one. A null
        // label ends here with no subscription, which is why UpdateText() can use the label
        // unchecked.
        textSubscription.Dispose();
        text = label;
        if (label)
            textSubscription = DisplayValue.Subscribe(label, [this](const T& value) { UpdateText(value); });
    }

    Reactive<T> DisplayValue;
    Reactive<T> RealValue;
    Reactive<bool> IsMoving;

protected:
    virtual void OnAwake()
    {
        slider = Get<Slider>();
        if (!slider)
            Log::Error(Name() + " has no slider for ValueSlider component");
        RealValue.Subscribe(this, [this](const T& value) { UpdateDisplay(value); });
        SetupText(text);
    }

    virtual void UpdateDisplay(T value) { DisplayValue.Set(value); }
    virtual void UpdateText(T value) { text->SetText(fmt::format("{}", value)); }

    Ref<Label> text;
    Ref<Slider> slider;
    // Subclasses keep their glide here so that an instant Set() can stop it; this class starts
    // none itself.
    Tween changeTween;

    /// The seconds that a glide takes.
    float timeDisplayUpdate = 1;

private:
    void OnCreated() override { OnAwake(); }
    // The comparison is exact, so the movement ends only when the displayed value lands on the
    // real one.
    void OnUpdate() override { IsMoving.Set(DisplayValue.Value() != RealValue.Value()); }

    Subscription textSubscription;
};

/// A bar that glides to each new value.
class TweenSliderFloat : public TweenSlider<float>
{
public:
    static void Describe(Fields<TweenSliderFloat>& fields);

    void SetupValues(float min, float max);
    void SetEasing(Ease ease) { easing = ease; }

    /// Resolves when the current glide ends, however it ends.
    Promise<> TweenPromise() const { return tweenPromise; }

    bool TextAsPercent = false;

protected:
    void OnAwake() override;
    void UpdateDisplay(float value) override;
    void UpdateText(float value) override;

private:
    std::optional<Ease> easing;
    // Resolved from the start, so that waiting before the first glide does not hang.
    Promise<> tweenPromise = Promise<>::Resolved();
};

/// Sparks while the bar beside it moves.
class ParticlesForTweenSlider : public Component
{
public:
    static void Describe(Fields<ParticlesForTweenSlider>& fields);

private:
    void OnCreated() override;
    void OnUpdate() override;

    Ref<ParticleSystem> particles;
    // In the slider's own units: a hundredth of a bar from 0 to 1, but a ten-thousandth of one
    // from 0 to 100.
    float minDistance = 0.01f;
    Ref<TweenSliderFloat> slider;
};

}
