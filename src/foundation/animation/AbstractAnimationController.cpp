/*
 * Holds what all animation controllers share, a fallback controller for objects with nothing to
 * animate, and the factory that picks a controller. Waiting rests on `playPromise`: sequences
 * chain the promises that `Play` returns, and destruction resolves the last one so that nobody
 * waits forever. Alpha passes through `TakeAlpha`, which decides whether the sprites and particles
 * need touching at all.
 */
#include "foundation/animation/AbstractAnimationController.h"

#include "engine/animation/Animator.h"
#include "engine/animation/skeleton/SkeletonGraphic.h"
#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/MathUtils.h"
#include "foundation/animation/SpineAnimationController.h"
#include "foundation/animation/StateMachineAnimationController.h"

namespace tillwave
{
namespace
{

/// For an object with neither a state machine nor a skeleton: it can be tinted and faded, and no more.
class AnimationController final : public AbstractAnimationController
{
public:
    // Resolved at once, so a sequence runs through instead of waiting for an end that never comes.
    Promise<> Play(const AnimationData&, bool) override { return Promise<>::Resolved(); }
    bool HasAnimation(const AnimationData&) const override { return false; }
    std::vector<std::string> GetAnimations() const override { return {}; }

    bool IsRunning() const override { return running; }
    void SetRunning(bool value) override { running = value; }
    // The inherited versions would change `running` through `SetRunning`; here pausing leaves it
    // as it is.
    void Pause() override {}
    void Resume() override {}

    bool PlayOnInvisible() const override { return playOnInvisible; }
    void SetPlayOnInvisible(bool value) override { playOnInvisible = value; }

    void SetAlpha(float value) override
    {
        if (TakeAlpha(value))
            FadeSpritesAndParticles();
    }

    void SetColor(Color color) override
    {
        for (const Ref<SpriteRenderer>& sprite : GetAllInChildren<SpriteRenderer>())
            sprite->SetColor(color);
    }

    bool HasBone(const std::string& boneName) const override { return GetObject().FindDescendant(boneName) != nullptr; }

    Vec2 GetBoneLocalPosition(const std::string& boneName) const override
    {
        const Ref<Object> bone = GetObject().FindDescendant(boneName);
        return bone ? Vec2(bone->LocalPosition()) : Vec2(0);
    }

private:
    bool running = false;
    bool playOnInvisible = false;
};

const RegisterComponents<AnimationController> registered;

}

Promise<> AbstractAnimationController::PlaySequence(const std::vector<AnimationData>& animations, bool loopLast)
{
    Promise<> chain = Promise<>::Resolved();
    for (const AnimationData& animation : animations)
    {
        // Compares addresses, not names, so an animation that also occurs earlier in the list
        // loops only in last place.
        const bool loop = loopLast && &animation == &animations.back();
        // Each step starts when the one before has resolved. If the controller is gone by then,
        // the remaining steps resolve without playing.
        chain = chain.Then(
            [self = Ref(this), animation, loop] { return self ? self->Play(animation, loop) : Promise<>::Resolved(); });
    }
    return chain;
}

Promise<> AbstractAnimationController::OnCompleteCurrentAnimation()
{
    return playPromise.value_or(Promise<>::Resolved());
}

void AbstractAnimationController::GoToRandomTime()
{
    GoToTime(Random::Value());
}

Tween AbstractAnimationController::AlphaTween(float endAlpha, float duration)
{
    // Goes through the virtual `SetAlpha`, so every step applies the fade in the way of the actual
    // controller.
    return Tween::To<float>(
        this, [this] { return Alpha(); }, [this](float value) { SetAlpha(value); }, endAlpha, duration);
}

void AbstractAnimationController::OnDestroyed()
{
    // Must be set before the promise resolves: a waiting step may call `Play`, which has to be
    // able to see that the object is going.
    beingDestroyed = true;
    ResolvePlay();
}

void AbstractAnimationController::ResolvePlay() const
{
    // A copy, since a step that waits for it may play something else.
    if (const std::optional<Promise<>> last = playPromise)
        last->Resolve();
}

bool AbstractAnimationController::TakeAlpha(float value)
{
    // Compared before `alpha` is overwritten, and never reset. After 1, 0.5, 1 the result is
    // false, true, true, so the return to full opacity is still applied.
    wasFaded |= value != alpha;
    alpha = value;
    return wasFaded;
}

void AbstractAnimationController::FadeSpritesAndParticles()
{
    for (const Ref<SpriteRenderer>& sprite : GetAllInChildren<SpriteRenderer>())
        ColorUtils::SetColor(*sprite, {.A = alpha});
    // Any alpha other than exactly 1 stops them, so a fade out ends the particles at its first
    // step below 1.
    for (const Ref<ParticleSystem>& particles : GetAllInChildren<ParticleSystem>())
        alpha == 1 ? particles->Play() : particles->Stop();
}

AbstractAnimationController& AnimationControllerFactory::CreateAnimationController(Object& object, bool force,
                                                                                   Object* targetObject)
{
    // With `force` a new controller is added even so; nothing here removes the old one.
    if (const auto existing = object.Get<AbstractAnimationController>(); existing && !force)
        return *existing;

    const Object& source = targetObject ? *targetObject : object;
    // The order decides when several are present: a state machine wins over a skeleton. The
    // controller is added to `object` even when `targetObject` supplies what it drives.
    if (const Ref<Animator> animator = source.Get<Animator>())
        return object.Add<StateMachineAnimationController>(*animator);
    if (const Ref<SkeletonAnimation> skeleton = source.Get<SkeletonAnimation>())
        return object.Add<SpineSkeletonAnimationController>(*skeleton);
    if (const Ref<SkeletonGraphic> skeleton = source.Get<SkeletonGraphic>())
        return object.Add<SpineSkeletonGraphicAnimationController>(*skeleton);
    return object.Add<AnimationController>();
}

}
