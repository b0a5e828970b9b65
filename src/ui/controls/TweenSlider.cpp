/*
 * Glides a bar and its text to each new value, and emits particles while they lag behind. A change
 * of the real value starts a tween that writes the displayed value, and the bar and the label
 * follow that one. The particle component compares the two values each frame and takes no part in
 * the glide.
 */
#include "ui/controls/TweenSlider.h"

#include "engine/render/ParticleSystem.h"

namespace tillwave
{

namespace
{

const RegisterComponents<TweenSliderFloat, ParticlesForTweenSlider> registered;

/// A glide that replaces one no further along than this share does not ease in again.
constexpr float JUST_STARTED = 0.3f;

}

void TweenSliderFloat::Describe(Fields<TweenSliderFloat>& fields)
{
    fields.Inherit<TweenSlider<float>>();
    fields.Add("textAsPercent", &TweenSliderFloat::TextAsPercent);
    fields.Add("easing", &TweenSliderFloat::easing);
}

void TweenSliderFloat::SetupValues(float min, float max)
{
    if (const Ref<Slider> bar = Get<Slider>())
    {
        bar->SetRange(min, max);
        bar->SetValue(DisplayValue.Value());
    }
}

void TweenSliderFloat::OnAwake()
{
    // Looks up the slider that the next line tests.
    TweenSlider::OnAwake();
    if (slider)
        DisplayValue.Subscribe(slider, [bar = slider](float value) { bar->SetValue(value); });
}

void TweenSliderFloat::UpdateDisplay(float value)
{
    // This has to be read before Kill() ends the old glide. With a glide of 1 second, a value that
    // arrives within 0.3 seconds of the last one continues with OutCubic, which is fastest at its
    // start, so a quick series of changes does not crawl through one slow start after another.
    const bool justStarted = changeTween.IsActive() && changeTween.Elapsed() <= JUST_STARTED * timeDisplayUpdate;
    changeTween.Kill();
    if (DisplayValue.Value() == value)
        return;

    // Each glide captures its own copy of its promise, so ending a replaced glide resolves that
    // glide's promise and not its successor's.
    tweenPromise = Promise<>();
    changeTween.Replace(Tween::Between<float>(this, DisplayValue.Value(), value, timeDisplayUpdate,
                                              [this](float shown) { DisplayValue.Set(shown); })
                            .SetEase(easing.value_or(justStarted ? Ease::OutCubic : Ease::InOutCubic))
                            .OnKill({}, [ended = tweenPromise] { ended.Resolve(); }));
}

void TweenSliderFloat::UpdateText(float value)
{
    text->SetText(TextAsPercent ? fmt::format("{}%", std::lround(value * 100)) : fmt::format("{:.2f}", value));
}

void ParticlesForTweenSlider::Describe(Fields<ParticlesForTweenSlider>& fields)
{
    fields.Add("particles", &ParticlesForTweenSlider::particles);
    fields.Add("minDistance", &ParticlesForTweenSlider::minDistance);
}

void ParticlesForTweenSlider::OnCreated()
{
    slider = Get<TweenSliderFloat>();
    particles->SetActive(true);
    particles->Stop();
    particles->Clear();
}

void ParticlesForTweenSlider::OnUpdate()
{
    if (std::abs(slider->DisplayValue.Value() - slider->RealValue.Value()) > minDistance)
        particles->Play();
    else if (particles->IsEmitting())
        particles->Stop();
}

}
