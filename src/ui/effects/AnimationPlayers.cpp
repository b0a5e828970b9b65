/*
 * Starts an object's animations when it appears, and chains what follows through promises. Each
 * step after a wait or an animation is tied to the lifetime named playing, and renewing that
 * lifetime drops the steps still pending. ElementAppearAnim renews it when it is played again, the
 * list players when they are disabled. The list players share PlayFrom() and differ in where their
 * controller comes from and in what comes before the first animation.
 */
#include "ui/effects/AnimationPlayers.h"

#include "engine/animation/Animator.h"
#include "foundation/GameLogger.h"
#include "foundation/Utils.h"
#include "foundation/animation/AbstractAnimationController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<ElementAppearAnim, AnimationHelper, CustomAnimationController> registered;

}

void ElementAppearAnim::Describe(Fields<ElementAppearAnim>& fields)
{
    fields.Add("animateAppearence", &ElementAppearAnim::AnimateAppearence);
    fields.Add("delay", &ElementAppearAnim::Delay);
    fields.Add("animateOnEnable", &ElementAppearAnim::AnimateOnEnable);
}

void ElementAppearAnim::OnCreated()
{
    if (const Ref<Animator> animator = Get<Animator>(); animator && !AnimateAppearence)
        animator->SetEnabled(false);
}

void ElementAppearAnim::OnStarted()
{
    if (!AnimateOnEnable)
        PlayAnim();
}

void ElementAppearAnim::OnEnabled()
{
    if (AnimateOnEnable)
        PlayAnim();
}

void ElementAppearAnim::PlayAnim()
{
    const Ref<Animator> animator = Get<Animator>();
    if (!animator || !AnimateAppearence)
        return;
    // Drops the steps left over from an earlier call. Otherwise the end of that call's animation
    // would switch the animator off in the middle of this one.
    playing.RenewLifetime();
    if (Delay <= 0)
        return PlayOpen();

    // Scale 0 hides the object while it stays active, and the animator is off so that it cannot
    // write a scale of its own during the wait.
    animator->SetEnabled(false);
    GetObject().SetLocalScale(0);
    Utils::Wait(Delay).Then(playing, Owner(this).Bind([this] {
        GetObject().SetLocalScale(1);
        PlayOpen();
    }));
}

void ElementAppearAnim::PlayOpen()
{
    const Ref<Animator> animator = Get<Animator>();
    animator->SetEnabled(true);
    Utils::PlayAnimation(*animator, "Open").Then(playing, [animator] {
        // The animator may be gone by the time the animation ends.
        if (animator)
            animator->SetEnabled(false);
    });
}

void AnimationListPlayer::Describe(Fields<AnimationListPlayer>& fields)
{
    fields.Add("animations", &AnimationListPlayer::animations);
}

void AnimationListPlayer::PlayFrom(std::size_t index, bool loopLast)
{
    if (!controller || index >= animations.size())
        return;
    // Each animation starts the next when it ends. With three animations and loopLast, 0 and 1
    // play once and 2 loops; without it, the call for index 3 finds no animation and ends the
    // chain. An empty list ends in the same way at index 0.
    controller->Play(animations[index], loopLast && index + 1 == animations.size()).Then(playing, [=, this] {
        PlayFrom(index + 1, loopLast);
    });
}

void AnimationHelper::Describe(Fields<AnimationHelper>& fields)
{
    fields.Inherit<AnimationListPlayer>();
    fields.Add("startDelay", &AnimationHelper::startDelay);
    fields.Add("loopEndAnimation", &AnimationHelper::loopEndAnimation);
}

void AnimationHelper::OnEnabled()
{
    controller = Get<AbstractAnimationController>();
    if (!controller || startDelay <= 0)
        return PlayFrom(0, loopEndAnimation);
    // If the object is disabled during the wait, the step that restores the alpha is dropped. The
    // next activation starts the wait again and restores it then.
    controller->SetAlpha(0);
    Utils::Wait(startDelay).Then(playing, [this] {
        if (controller)
            controller->SetAlpha(1);
        PlayFrom(0, loopEndAnimation);
    });
}

void CustomAnimationController::OnCreated()
{
    // Made once and kept across activations, while each activation plays the list from its start.
    controller = AnimationControllerFactory::CreateAnimationController(GetObject());
}

void CustomAnimationController::OnEnabled()
{
    if (!controller)
        GameLogger::Warning("No animation controller.");
    else if (animations.empty())
        GameLogger::Warning("No animations for play.");
    else
        PlayFrom(0, true);
}

}
