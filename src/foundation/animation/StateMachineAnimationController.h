#pragma once

#include "foundation/animation/AbstractAnimationController.h"

namespace tillwave
{

class Animator;

/// Plays the states of an `Animator`. Asking again for the current animation does not restart it, and below full
/// opacity the animator stands still.
class StateMachineAnimationController final : public AbstractAnimationController
{
public:
    /// Takes the first animator at or below its object.
    StateMachineAnimationController() = default;
    explicit StateMachineAnimationController(Animator& driven) { Init(driven); }

    void Init(Animator& driven);

    Promise<> Play(const AnimationData& animation, bool loop = false) override;

    /// Before any `Play`, resolves when the animator next changes its state.
    Promise<> OnCompleteCurrentAnimation() override;

    bool HasAnimation(const AnimationData& animation) const override;
    std::vector<std::string> GetAnimations() const override;

    bool IsRunning() const override;
    void SetRunning(bool running) override;
    bool PlayOnInvisible() const override;
    void SetPlayOnInvisible(bool value) override;
    void SetAlpha(float value) override;

    // These are dropped while the animator's object is inactive.
    void SetTrigger(const AnimationData& trigger) override;
    void SetInteger(const AnimationData& name, int value) override;
    void SetFloat(const AnimationData& name, float value) override;
    void SetBoolean(const AnimationData& name, bool value) override;

    /// A bone is named by its path below the animator's object.
    bool HasBone(const std::string& boneName) const override;
    Vec2 GetBoneLocalPosition(const std::string& boneName) const override;

private:
    void OnCreated() override;

    bool IsAnimatorActive() const;
    void WatchUntilEnd(const AnimationData& animation);
    void StopWatching();

    Ref<Animator> animator;
    Subscription watcher;
    bool playedOnInvisibleBefore = false;
};

}
