/*
 * Turns pointer events into clicks, sounds and scale animations, and builds double taps, locking,
 * fading and rewarded-advert buttons on top of them. A press is followed by two flags, one for
 * being down and one for having slid off, and the release decides from them whether it counts as a
 * click. Clicks go through the signal of the engine's Button if the object has one, otherwise
 * through the button's own. The animations start from the scale stored in OnCreated, so they do
 * not add up. A second, smaller component moves the press animation to an inner object.
 */
#include "ui/controls/BasicButton.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/async/Schedule.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/UiTweens.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/Utils.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserData.h"
#include "player/ads/UserAds.h"
#include "ui/text/FloatingText.h"

namespace tillwave
{

namespace
{

const RegisterComponents<BasicButton, ButtonInnerScaleAnim> registered;

constexpr float STEP_TIME = 0.05f;
constexpr float VISIBILITY_TIME = 0.25f;
constexpr float DROP_BURST_TIME = 1;

constexpr Vec2 NARROW{0.95f, 1.01f};
constexpr Vec2 FLAT{1.05f, 0.9f};
constexpr Vec2 WHOLE{1};

// Scales from base to base times factor and leaves the depth alone: a base of (2, 2, 1) with
// NARROW ends at (1.9, 2.02, 1). The callers keep the tween and restart it while it is active.
Tween MakePressTween(Object& object, Vec3 base, Vec2 factor)
{
    const auto scale = [&object](Vec3 value) { object.SetLocalScale(value); };
    return Tween::Between(object, base, base * Vec3(factor, 1), STEP_TIME, scale).Keep();
}

bool IsInDeafGroup(const Component& component)
{
    const Ref<CanvasGroup> group = component.GetInParents<CanvasGroup>();
    return group && !group->Interactable;
}

// The reward decides the state: with no user, no user parts, no such ad point or no available
// reward the button is hidden, and an available reward is Active once loaded and Loading until
// then. None is not among the results, which SetupAdRewardButton relies on.
AdButtonState StateOfAdPoint(int point)
{
    const bool hasAds = Game::HasUser() && Game::User().HasParts();
    const UserAdPoint* adPoint = hasAds ? Game::User().Ads().GetUserAdPoint(point) : nullptr;
    if (!adPoint || !adPoint->IsAvailableReward())
        return AdButtonState::Hidden;
    return adPoint->IsLoadedReward() ? AdButtonState::Active : AdButtonState::Loading;
}

}

// Each factor applies to the base and not to the step before, so a list that ends in WHOLE brings
// the object back to its base scale. Squash has four steps of 0.05 s and so takes 0.2 s.
Tween ScaleThrough(Object& object, Vec3 base, std::initializer_list<Vec2> factors, float stepDuration)
{
    const Tween steps = Tween::Sequence(object);
    for (const Vec2 factor : factors)
        steps.Append(Tweens::Scale(object, base * Vec3(factor, 1), stepDuration));
    return steps;
}

Tween Squash(Object& object, Vec3 base)
{
    return ScaleThrough(object, base, {NARROW, FLAT, NARROW, WHOLE}, STEP_TIME);
}

// What an advert button needs when it is clicked. It is copied into the poll and the click
// handler, so neither depends on the caller's variables.
struct BasicButton::AdReward
{
    int Point;
    std::function<void(const AdOptions&)> OnDone;
    Action OnFail;
};

void BasicButton::Describe(Fields<BasicButton>& fields)
{
    fields.Add("button", &BasicButton::button);
    fields.Add("effect", &BasicButton::effect);
    fields.Add("itemDropLocalPos", &BasicButton::itemDropLocalPos);
    fields.Add("dropParticleSystem", &BasicButton::dropParticleSystem);
    fields.Add("needAlphaOnDisabled", &BasicButton::NeedAlphaOnDisabled);
    fields.Add("needAnimateOnClick", &BasicButton::NeedAnimateOnClick);
    fields.Add("needAnimateOnUnPress", &BasicButton::NeedAnimateOnUnPress);
    fields.Add("pressedScale", &BasicButton::pressedScale);
}

void BasicButton::OnCreated()
{
    // Read before an animation of this button can change it, since every scale tween here works
    // from this value.
    baseScale = GetObject().LocalScale();
    SetEffect(false);
    if (dropParticleSystem)
    {
        dropParticleSystem->Stop();
        dropParticleSystem->SetActive(false);
    }
    OnAwake();
}

void BasicButton::OnDisabled()
{
    SetEffect(false);

    // The release will not reach it any more.
    if (std::exchange(pointerWasDown, false))
        OnPressAnimationFinished();
    pointerWasExit = false;
}

// Looks the Button up on first need when the fields did not set it. Null means that the object has
// none, and the lookup is then repeated on the next call.
Ref<Button> BasicButton::EngineButton()
{
    if (!button)
        button = Get<Button>();
    return button;
}

// Handlers must be added through here, because the signal that fires depends on whether there is
// an engine Button.
Signal<>& BasicButton::OnClick()
{
    return EngineButton() ? button->Clicked : clicked;
}

void BasicButton::SetOnClick(Owner owner, Action action)
{
    // This drops the handlers of other owners too, including the one that ListenForDoubleTap
    // added. A null action just leaves the button without handlers.
    OnClick().Clear();
    if (action)
        OnClick().Add(std::move(owner), std::move(action));
}

void BasicButton::SetOnDownCallback(Owner owner, Action action)
{
    OnDownCallback.Clear();
    if (action)
        OnDownCallback.Add(std::move(owner), std::move(action));
}

bool BasicButton::AcceptsPress() const
{
    return touchable && CanvasGroup::AllowsInteraction(GetObject());
}

void BasicButton::OnPointerDown(const PointerEvent&)
{
    if (!touchable)
        return;
    pointerWasDown = true;
    pointerWasExit = false;
    OnDownCallback.Emit();
    // The window was opened by an earlier click, so this is the second press of a double tap,
    // reported on the press and not on the release.
    if (doubleTapWindow.IsActive())
        OnDoubleDownCallback.Emit();
    // pointerWasDown is checked again because a callback above may have disabled the button.
    // OnDisabled then clears the flag, and no press animation should start.
    if (NeedAnimateOnClick && pointerWasDown)
        OnPressAnimationStart();
}

void BasicButton::OnPointerExit(const PointerEvent&)
{
    if (!pointerWasDown)
        return;
    // The press is remembered after sliding off, so coming back animates it again and a release
    // outside is known not to be a click.
    pointerWasExit = true;
    if (NeedAnimateOnClick)
        OnPressAnimationFinished();
}

void BasicButton::OnPointerEnter(const PointerEvent&)
{
    if (pointerWasDown && std::exchange(pointerWasExit, false) && NeedAnimateOnClick)
        OnPressAnimationStart();
}

void BasicButton::OnPointerUp(const PointerEvent& event)
{
    pointerWasDown = false;
    const bool slidOff = std::exchange(pointerWasExit, false);
    if (!slidOff && IsInDeafGroup(*this))
        return;

    // A click needs a release on the button, a touchable button and no drag; scrolling a list by
    // one of its buttons therefore does not click it.
    const bool clicks = !slidOff && touchable && !event.Dragging;
    if (NeedAnimateOnClick)
        clicks&& NeedAnimateOnUnPress ? OnSelectAnimation() : OnPressAnimationFinished();
    if (!clicks)
        return;
    // With an engine Button this signal is not the one that OnClick handed out, so it is emitted
    // only when there is none.
    if (!EngineButton())
        clicked.Emit();
    PlayClickSound();
}

void BasicButton::PlayClickSound() const
{
    // The button's own sound goes before the game's common one, and without a running game there
    // is none to fall back on.
    if (clickSound)
        clickSound();
    else if (Game::Exists())
        Game::Sound().PlayBasicButtonClick();
}

void BasicButton::OnPressAnimationStart()
{
    if (!pressTween.IsActive())
        pressTween = MakePressTween(GetObject(), baseScale, pressedScale);
    pressTween.Restart();
}

void BasicButton::OnSelectAnimation()
{
    // Both tweens write the same scale, so the press has to stop before the squash begins.
    pressTween.Pause();
    selectTween.Replace(Squash(GetObject(), baseScale));
}

void BasicButton::StartBlinkAnimation(float duration)
{
    // Four steps of a quarter each make one loop last the given duration. Blinking, growing and
    // the squash after a click share selectTween, so starting one ends the others.
    selectTween.Replace(ScaleThrough(GetObject(), baseScale, {NARROW, WHOLE, FLAT, WHOLE}, duration / 4));
    selectTween.SetLoops(Tween::FOREVER);
}

void BasicButton::StartGrowAnimation()
{
    selectTween.Replace(ScaleThrough(GetObject(), baseScale, {Vec2(1.05f), WHOLE}, 0.5f).SetLoops(Tween::FOREVER));
}

void BasicButton::SetLock(bool value, bool staysTouchable)
{
    // Repeating the current value changes nothing, not even staysTouchable: to alter that, the
    // lock has to be toggled.
    if (std::exchange(locked, value) == value)
        return;
    SetTouchable(!value || staysTouchable);
    Utils::SetEnabled(GetObject(), !value, NeedAlphaOnDisabled);
}

void BasicButton::SetTouchable(bool value)
{
    touchable = value;
    if (EngineButton())
        button->Interactable = value;
}

void BasicButton::SetVisible(bool visible)
{
    isVisible = visible;
    AppearDisappear(visible, false, VISIBILITY_TIME);
}

void BasicButton::AppearDisappear(bool appear, bool needEffect, float duration)
{
    // An earlier fade is brought to its end first, so that two fades do not work on the same
    // group. Without a CanvasGroup there is no fade, and the change shows at once.
    appearTween.Complete();
    SetTouchable(appear);
    SetActive(appear);
    SetEffect(appear && needEffect);
    if (const Ref<CanvasGroup> group = Get<CanvasGroup>())
    {
        appearTween = Tweens::Fade(*group, appear ? 1 : 0, duration).SetEase(Ease::InSine);
        if (!appear)
            appearTween.OnComplete([group] { group->SetActive(false); });
    }
}

void BasicButton::ShowEffect()
{
    SetVisible(true);
    // The order matters, because SetVisible switches the effect off.
    SetEffect(true);
}

void BasicButton::SetEffect(bool appear)
{
    if (!effect)
        return;
    effect->SetActive(appear);
    if (appear)
        effect->Play();
}

FloatingText& BasicButton::ShowFloatingText() const
{
    return *Game::BasePrefabs().PrefabFloatingText->Instantiate<FloatingText>(&GetObject());
}

void BasicButton::ListenForDoubleTap(Action onFirst, Action onSecond)
{
    // Replaces the listener of an earlier call, so the button has one double-tap handler at a
    // time. A first click opens the window and runs onFirst; a second within it closes the window
    // and runs onSecond, so a third counts as a first again.
    doubleClickSubscription.Replace(OnClick().Add(this, [this, onFirst, onSecond] {
        if (doubleTapWindow.IsActive())
        {
            ResetDoubleClick();
            return onSecond();
        }
        PlayClickSound();
        // The tween does nothing when it ends and serves only as a timer. It runs on real time,
        // not on the game's clock.
        doubleTapWindow = Tween::Call(this, DOUBLE_CLICK_DELAY, {}, Clock::Real);
        onFirst();
    }));
}

void BasicButton::SetOnDoubleClick(Owner owner, Action callback, std::optional<std::string> text)
{
    SetOnClickAndDoubleClick(std::move(owner), {}, std::move(callback), std::move(text));
}

void BasicButton::SetOnClickAndDoubleClick(Owner owner, std::function<void(FloatingText&)> onFirstClick,
                                           Action onDoubleClick, std::optional<std::string> text)
{
    // ListenForDoubleTap replaces just its own listener, so plain click handlers would still fire
    // on both taps if they were not cleared here.
    OnClick().Clear();
    ListenForDoubleTap(
        [this, owner, onFirstClick, text] {
            FloatingText& hint = ShowFloatingText();
            hint.SetText(text);
            // The listener belongs to this button and may outlive the owner of the callback, so
            // the owner is checked before its code runs. The hint appears either way.
            if (onFirstClick && owner.IsAlive())
                onFirstClick(hint);
        },
        [this, owner, onDoubleClick] {
            if (onDoubleClick && owner.IsAlive())
                onDoubleClick();
            OnDoubleClickButton.Emit();
        });
}

void BasicButton::SetOnDoubleDownCallback(Owner owner, Action callback)
{
    OnDoubleDownCallback.Clear();
    if (callback)
        OnDoubleDownCallback.Add(std::move(owner), std::move(callback));
    // The callback itself is emitted by OnPointerDown. This listener is needed to open and close
    // the window that the press checks, which is why its second action is empty. Other click
    // handlers stay.
    ListenForDoubleTap([this] { ShowFloatingText(); }, [] {});
}

void BasicButton::SetupAdRewardButton(Owner owner, int adPoint, std::function<void(const AdOptions&)> onRewardDone,
                                      Action onFail, std::function<bool()> canShowReward)
{
    // None differs from every state the poll can give, so the first poll, made at once, is sure to
    // be applied. Later ones follow once a second.
    adState = AdButtonState::None;
    const auto poll = [this, owner, canShowReward, reward = AdReward{adPoint, onRewardDone, onFail}] {
        // With a condition given, a dead owner hides the button; without one, the advert alone
        // decides.
        const bool allowed = !canShowReward || (owner.IsAlive() && canShowReward());
        ApplyAdState(allowed ? StateOfAdPoint(reward.Point) : AdButtonState::Hidden, reward);
    };
    poll();
    adPoll.Replace(Schedule::Every(this, 1, poll));
}

void BasicButton::ApplyAdState(AdButtonState state, const AdReward& reward)
{
    // Acting only on a change keeps the once-a-second poll from replacing the handlers, and so
    // from interrupting a double tap halfway.
    if (std::exchange(adState, state) == state)
        return;
    GetObject().GetOrAdd<CanvasGroup>().Alpha = state == AdButtonState::Hidden ? 0 : 1;
    // Set directly and not through SetLock, so the touchable flag and the look of the button stay
    // as they are. A loading button can still be tapped and answers with the "ad_loading" text.
    locked = state != AdButtonState::Active;
    OnClick().Clear();
    if (state == AdButtonState::Active)
        OnClick().Add(
            [reward] { Game::AdvertisingController().ShowAdPoint(reward.Point, reward.OnDone, reward.OnFail); });
    else if (state == AdButtonState::Loading)
        SetOnDoubleClick(this, {}, Utils::Localize("ad_loading"));
}

void BasicButton::StopRewardAdButton()
{
    // The poll stops first, or it could add handlers again at the next change of state.
    // Transparency and lock stay as the last state left them.
    adPoll.Dispose();
    OnClick().Clear();
}

void BasicButton::OnItemDropArrival()
{
    if (const Ref<ParticleSystem> burst = dropParticleSystem)
    {
        // A burst that is still running is not restarted; further arrivals only push back its end.
        // Items at 0 s and 0.4 s give one burst that stops at 1.4 s.
        if (!burst->GetObject().IsActiveSelf())
        {
            burst->SetActive(true);
            burst->Clear();
            burst->Play();
        }
        dropBurstTimer.Replace(Schedule::After(burst, DROP_BURST_TIME, [burst] {
            burst->Stop();
            burst->SetActive(false);
        }));
    }
    OnSelectAnimation();
}

Vec3 BasicButton::GetPositionGlobal() const
{
    return itemDropLocalPos ? itemDropLocalPos->Position() : Position();
}

void ButtonInnerScaleAnim::Describe(Fields<ButtonInnerScaleAnim>& fields)
{
    fields.Add("inner", &ButtonInnerScaleAnim::inner);
    fields.Add("pressedScale", &ButtonInnerScaleAnim::pressedScale);
}

void ButtonInnerScaleAnim::OnCreated()
{
    // The button's own press animation is switched off, so the inner object alone shrinks under
    // the pointer.
    if (const Ref<BasicButton> button = Get<BasicButton>())
        button->NeedAnimateOnClick = false;
    if (inner)
        baseScale = inner->LocalScale();
}

void ButtonInnerScaleAnim::OnPointerDown(const PointerEvent&)
{
    pressed = true;
    OnPressAnimationStart();
}

void ButtonInnerScaleAnim::OnPointerUp(const PointerEvent&)
{
    // Cleared even in a group that does not take input, so a later pointer entry does not start
    // the animation again.
    pressed = false;
    if (!IsInDeafGroup(*this))
        OnPressAnimationFinished();
}

void ButtonInnerScaleAnim::OnPointerEnter(const PointerEvent&)
{
    if (pressed)
        OnPressAnimationStart();
}

void ButtonInnerScaleAnim::OnPointerExit(const PointerEvent&)
{
    if (pressed)
        OnPressAnimationFinished();
}

void ButtonInnerScaleAnim::OnPressAnimationStart()
{
    if (inner && !pressTween.IsActive())
        pressTween = MakePressTween(*inner, baseScale, pressedScale);
    pressTween.Restart();
}

}
