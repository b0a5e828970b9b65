/*
 * Plays animator states by name and, for a one-shot, polls the animator each frame until that
 * state is left or has run through once. While such a watch is active the animator is kept enabled
 * and animating unseen; ending the watch puts the unseen setting back. Starting a new play ends
 * the previous watch first. Parameters and plays reach the animator only while its object is
 * active in the hierarchy.
 */
#include "foundation/animation/StateMachineAnimationController.h"

#include "engine/animation/Animator.h"
#include "engine/animation/skeleton/SkeletonGraphic.h"
#include "engine/async/Schedule.h"
#include "foundation/MathUtils.h"

#include <utility>

namespace tillwave
{
namespace
{

const RegisterComponents<StateMachineAnimationController> registered;

}

void StateMachineAnimationController::OnCreated()
{
    // An animator given beforehand wins over the search, and passing it through `Init` again only
    // sets the same values. Finding none is allowed, as the other methods check for null.
    if (const Ref<Animator> found = animator ? animator : GetInChildren<Animator>())
        Init(*found);
}

void StateMachineAnimationController::Init(Animator& driven)
{
    animator = driven;
    driven.KeepsStateWhenInactive = true;
}

Promise<> StateMachineAnimationController::Play(const AnimationData& animation, bool loop)
{
    ResolvePlay();
    // This must come before `WatchUntilEnd`: it restores `AnimatesUnseen`, so that the new watch
    // records the real earlier setting and not the `true` forced by the old one.
    StopWatching();
    playPromise = Promise<>::Resolved();
    if (current == animation || IsBeingDestroyed())
        return *playPromise;

    SetCurrent(animation);
    if (animator)
        lastPlaying = animation;
    if (IsAnimatorActive())
    {
        // The animator may have been switched off before, for instance by `SetAlpha` below full
        // opacity.
        animator->SetEnabled(true);
        animator->Play(animation.Name);
        if (!loop)
            WatchUntilEnd(animation);
    }
    else if (!animator || !loop)
        current.reset();
    return *playPromise;
}

void StateMachineAnimationController::WatchUntilEnd(const AnimationData& animation)
{
    playedOnInvisibleBefore = std::exchange(animator->AnimatesUnseen, true);
    playPromise = Promise<>();
    watcher = Schedule::EachFrame(this, [this, state = AnimatorName(animation.Name), ended = *playPromise] {
        // Repeated each frame, so a one-shot runs to its end even if `SetAlpha` or `SetRunning`
        // switches the animator off meanwhile.
        SetRunning(true);
        // At a normalized time of 0.4 the watch goes on; at 1 the state has run through once and
        // it ends. A lost animator or a change to another state ends it too, so the promise does
        // not hang.
        if (animator && animator->CurrentState() == state && animator->NormalizedTime() < 1)
            return;
        StopWatching();
        // Cleared before `Resolve`, so that whoever waited can ask for the same animation again
        // and have it played.
        current.reset();
        ended.Resolve();
    });
}

void StateMachineAnimationController::StopWatching()
{
    // Without an active watch the saved flag is out of date, and writing it back would overwrite a
    // setting made since.
    if (watcher.IsActive())
        SetPlayOnInvisible(playedOnInvisibleBefore);
    watcher.Dispose();
}

Promise<> StateMachineAnimationController::OnCompleteCurrentAnimation()
{
    if (playPromise || !animator)
        return AbstractAnimationController::OnCompleteCurrentAnimation();
    // The check holds the animator and not `this`, so it does not depend on the controller. It
    // also ends when the animator is gone.
    return Schedule::Until({}, [watched = animator, state = animator->CurrentState()] {
        if (watched)
            watched->SetEnabled(true);
        return !watched || watched->CurrentState() != state;
    });
}

bool StateMachineAnimationController::HasAnimation(const AnimationData& animation) const
{
    return animator && animator->HasState(animation.Name);
}

std::vector<std::string> StateMachineAnimationController::GetAnimations() const
{
    return animator ? animator->StateNames() : std::vector<std::string>();
}

bool StateMachineAnimationController::IsRunning() const
{
    return animator && animator->IsEnabled();
}

void StateMachineAnimationController::SetRunning(bool running)
{
    if (animator)
        animator->SetEnabled(running);
}

bool StateMachineAnimationController::PlayOnInvisible() const
{
    return animator && animator->AnimatesUnseen;
}

void StateMachineAnimationController::SetPlayOnInvisible(bool value)
{
    if (animator)
        animator->AnimatesUnseen = value;
}

void StateMachineAnimationController::SetAlpha(float value)
{
    if (!TakeAlpha(value))
        return;
    // Any opacity below 1, even 0.99, switches the animator off. During a one-shot the watch
    // switches it on again in the next frame.
    SetRunning(alpha == 1);
    FadeSpritesAndParticles();
    for (const Ref<SkeletonAnimation>& skeleton : GetAllInChildren<SkeletonAnimation>())
        ColorUtils::SetColor(*skeleton, {.A = alpha});
}

bool StateMachineAnimationController::IsAnimatorActive() const
{
    // Only the object counts here, not whether the animator is enabled, so parameters still get
    // through to one that was switched off.
    return animator && animator->GetObject().IsActiveInHierarchy();
}

void StateMachineAnimationController::SetTrigger(const AnimationData& trigger)
{
    if (IsAnimatorActive())
        animator->SetTrigger(trigger.Name);
}

void StateMachineAnimationController::SetInteger(const AnimationData& name, int value)
{
    if (IsAnimatorActive())
        animator->SetInteger(name.Name, value);
}

void StateMachineAnimationController::SetFloat(const AnimationData& name, float value)
{
    if (IsAnimatorActive())
        animator->SetFloat(name.Name, value);
}

void StateMachineAnimationController::SetBoolean(const AnimationData& name, bool value)
{
    if (IsAnimatorActive())
        animator->SetBool(name.Name, value);
}

bool StateMachineAnimationController::HasBone(const std::string& boneName) const
{
    return animator && animator->GetObject().Find(boneName);
}

Vec2 StateMachineAnimationController::GetBoneLocalPosition(const std::string& boneName) const
{
    return HasBone(boneName) ? Vec2(animator->GetObject().Find(boneName)->LocalPosition()) : Vec2(0);
}

}
