#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Tween.h"
#include "engine/scene/Component.h"

#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

/// The name of an animation, state, trigger or parameter.
struct AnimationData
{
    AnimationData(const char* name) : Name(name) {}
    AnimationData(std::string name) : Name(std::move(name)) {}

    bool operator==(const AnimationData&) const = default;

    std::string Name;
};

/// One interface over every way an object can be animated. What an object cannot do, it ignores: a missing
/// animation resolves at once, and a missing bone or skin changes nothing.
class AbstractAnimationController : public Component
{
public:
    /// Resolves when the animation ends, is replaced or its object is destroyed; at once for a loop.
    virtual Promise<> Play(const AnimationData& animation, bool loop = false) = 0;
    Promise<> PlaySequence(const std::vector<AnimationData>& animations, bool loopLast = false);
    virtual Promise<> OnCompleteCurrentAnimation();

    virtual bool HasAnimation(const AnimationData& animation) const = 0;
    virtual std::vector<std::string> GetAnimations() const = 0;

    /// Nothing once an animation that does not loop has ended.
    const std::optional<AnimationData>& CurrentPlayingAnimation() const { return current; }

    /// The last one asked for, and the last one that really started.
    const std::optional<AnimationData>& LastPlayedAnimation() const { return lastPlayed; }
    const std::optional<AnimationData>& LastPlayingAnimation() const { return lastPlaying; }

    /// Whether the state machine or skeleton runs; this component's own `IsEnabled` has no part in it.
    virtual bool IsRunning() const = 0;
    virtual void SetRunning(bool running) = 0;
    virtual void Pause() { SetRunning(false); }
    virtual void Resume() { SetRunning(true); }

    virtual bool PlayOnInvisible() const = 0;
    virtual void SetPlayOnInvisible(bool value) = 0;

    /// `time` is a share of the current animation's length.
    virtual void GoToTime(float /*time*/) {}
    virtual void StopOnTime(float /*time*/) {}
    void GoToRandomTime();

    float Alpha() const { return alpha; }
    virtual void SetAlpha(float value) = 0;
    Tween AlphaTween(float endAlpha, float duration);
    virtual void SetColor(Color /*color*/) {}

    virtual void SetTrigger(const AnimationData& /*trigger*/) {}
    virtual void SetInteger(const AnimationData& /*name*/, int /*value*/) {}
    virtual void SetFloat(const AnimationData& /*name*/, float /*value*/) {}
    virtual void SetBoolean(const AnimationData& /*name*/, bool /*value*/) {}

    virtual bool HasBone(const std::string& boneName) const = 0;
    virtual Vec2 GetBoneLocalPosition(const std::string& boneName) const = 0;
    virtual void SetChildVisible(const std::string& /*boneName*/, bool /*visible*/) {}

    /// For every bone whose name begins with `pattern`.
    virtual void SetChildVisibleByPattern(const std::string& /*pattern*/, bool /*visible*/) {}

    // Skins are gathered under their names, or custom ones, and shown together by `UpdateSkin`.
    virtual bool HasSkin(const std::string& /*skinName*/) const { return false; }
    virtual void AddSkin(const std::string& /*skinName*/, const std::string& /*customName*/ = {}) {}
    virtual void RemoveSkin(const std::string& /*key*/) {}
    virtual void ClearSkin() {}
    virtual void UpdateSkin() {}

protected:
    void OnDestroyed() override;

    /// An animation started now would never end.
    bool IsBeingDestroyed() const { return beingDestroyed; }

    /// Lets those go on who wait for the last `Play`.
    void ResolvePlay() const;

    void SetCurrent(const AnimationData& animation) { current = lastPlayed = animation; }

    /// Takes the new alpha. False for the one case with nothing to do: full opacity on an object never faded.
    bool TakeAlpha(float value);

    /// Gives the sprites below the alpha, and lets particles play only at full opacity.
    void FadeSpritesAndParticles();

    std::optional<AnimationData> current;
    std::optional<AnimationData> lastPlaying;

    /// What the last `Play` handed out.
    std::optional<Promise<>> playPromise;
    float alpha = 1;

private:
    std::optional<AnimationData> lastPlayed;
    bool wasFaded = false;
    bool beingDestroyed = false;
};

namespace AnimationControllerFactory
{

/// The object's controller. When it has none, or with `force`, one is added that fits what `targetObject`, or else
/// the object itself, carries.
AbstractAnimationController& CreateAnimationController(Object& object, bool force = false,
                                                       Object* targetObject = nullptr);

}

}
