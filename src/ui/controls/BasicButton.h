#pragma once

#include "engine/async/Tween.h"
#include "engine/canvas/EventSystem.h"
#include "ui/items/IItemDropAnimated.h"

#include <optional>

namespace tillwave
{

class Button;
class CanvasGroup;
class FloatingText;
class ParticleSystem;
struct AdOptions;

enum class AdButtonState
{
    None,
    Hidden,
    Loading,
    Active
};

/// The game's button: it squashes under the finger and clicks when that is lifted. It can be locked, ask for a second
/// tap, or stand for a rewarded advert.
class BasicButton : public UiComponent, public PointerHandler, public IItemDropAnimated
{
public:
    /// Real seconds within which a second tap counts.
    static constexpr float DOUBLE_CLICK_DELAY = 2;

    static void Describe(Fields<BasicButton>& fields);

    /// That of the plain button beside it, when there is one.
    Signal<>& OnClick();

    /// Replaces all listeners of the click; `action` may be empty.
    void SetOnClick(Owner owner, Action action);
    void SetOnDownCallback(Owner owner, Action action);

    /// Replaces the standard click sound.
    void SetSound(Action play) { clickSound = std::move(play); }

    // A first tap shows `text`, or without one asks for a second tap. These two replace all listeners of the click.
    void SetOnDoubleClick(Owner owner, Action callback, std::optional<std::string> text = {});
    void SetOnClickAndDoubleClick(Owner owner, std::function<void(FloatingText&)> onFirstClick, Action onDoubleClick,
                                  std::optional<std::string> text = {});

    /// Acts on the second press instead of on its release.
    void SetOnDoubleDownCallback(Owner owner, Action callback);
    void ResetDoubleClick() { doubleTapWindow.Kill(); }

    /// Greys it out or back. Nothing when it is in that state already.
    void SetLock(bool value, bool staysTouchable = false);
    bool Locked() const { return locked; }

    /// The lock seen the other way round, unlike the component's own `SetEnabled`.
    bool Enabled() const { return !locked; }
    void SetUnlocked(bool value) { SetLock(!value); }

    bool Touchable() const { return touchable; }
    void SetTouchable(bool value);

    bool IsVisible() const { return isVisible; }
    void SetVisible(bool visible);
    void AppearDisappear(bool appear, bool needEffect, float duration);
    void ShowEffect();
    void SetEffect(bool appear);

    virtual void StartBlinkAnimation(float duration);
    virtual void StartGrowAnimation();
    void StopAnim() { selectTween.Kill(); }
    void SetBaseScale() { GetObject().SetLocalScale(baseScale); }

    /// Follows an ad point: unseen without an advert, and showing it once it has loaded. Any callback may be empty.
    /// Only `canShowReward` belongs to `owner`: an earned reward is reported whatever has gone meanwhile.
    void SetupAdRewardButton(Owner owner, int adPoint, std::function<void(const AdOptions&)> onRewardDone,
                             Action onFail, std::function<bool()> canShowReward = {});
    void StopRewardAdButton();

    void OnItemDropArrival() override;
    Vec3 GetPositionGlobal() const override;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;
    bool AcceptsPress() const override;

    bool NeedAlphaOnDisabled = false;
    bool NeedAnimateOnClick = true;
    bool NeedAnimateOnUnPress = true;

    Signal<> OnDownCallback;
    Signal<> OnDoubleClickButton;
    Signal<> OnDoubleDownCallback;

protected:
    void OnCreated() override;
    void OnDisabled() override;
    void OnDestroyed() override { StopAnim(); }

    virtual void OnAwake() {}
    virtual void OnSelectAnimation();
    virtual void OnPressAnimationStart();
    virtual void OnPressAnimationFinished() { pressTween.Rewind(); }

private:
    struct AdReward;

    Ref<Button> EngineButton();
    void PlayClickSound() const;
    void ListenForDoubleTap(Action onFirst, Action onSecond);
    FloatingText& ShowFloatingText() const;
    void ApplyAdState(AdButtonState state, const AdReward& reward);

    Ref<Button> button;
    Ref<ParticleSystem> effect;
    Ref<Object> itemDropLocalPos;
    Ref<ParticleSystem> dropParticleSystem;
    Vec2 pressedScale{0.95f};

    Signal<> clicked;
    Action clickSound;
    Vec3 baseScale{1};
    bool locked = false;
    bool touchable = true;
    bool isVisible = true;
    bool pointerWasDown = false;
    bool pointerWasExit = false;

    Tween selectTween;
    Tween pressTween;
    Tween appearTween;
    Tween doubleTapWindow;
    Subscription doubleClickSubscription;
    Subscription dropBurstTimer;
    Subscription adPoll;
    AdButtonState adState = AdButtonState::None;
};

/// Takes an object's scale through `base` times each of the factors in turn.
Tween ScaleThrough(Object& object, Vec3 base, std::initializer_list<Vec2> factors, float stepDuration);

/// The wobble of something that was pressed or hit.
Tween Squash(Object& object, Vec3 base);

/// Beside a `BasicButton`: squashes a part of it instead of the whole.
class ButtonInnerScaleAnim : public Component, public PointerHandler
{
public:
    static void Describe(Fields<ButtonInnerScaleAnim>& fields);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;
    bool AcceptsPress() const override { return false; }

protected:
    void OnCreated() override;

    virtual void OnPressAnimationStart();
    virtual void OnPressAnimationFinished() { pressTween.Rewind(); }

private:
    Ref<Object> inner;
    Vec2 pressedScale{0.95f};

    Vec3 baseScale{1};
    Tween pressTween;
    bool pressed = false;
};

}
