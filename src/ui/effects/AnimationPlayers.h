#pragma once

#include "engine/async/Signal.h"
#include "engine/scene/Component.h"

/// Components that play their object's animations when it appears.
namespace tillwave
{

class AbstractAnimationController;

/// Plays the animator's state "Open", and then switches the animator off.
class ElementAppearAnim : public Component
{
public:
    static void Describe(Fields<ElementAppearAnim>& fields);

    void PlayAnim();

    bool AnimateAppearence = true;

    /// Seconds for which it stays unseen first.
    float Delay = 0;

    /// At each activation instead of once.
    bool AnimateOnEnable = false;

private:
    void OnCreated() override;
    void OnStarted() override;
    void OnEnabled() override;
    void PlayOpen();

    Lifetime playing;
};

/// Plays a list of animations one after another, until it is disabled.
class AnimationListPlayer : public Component
{
public:
    static void Describe(Fields<AnimationListPlayer>& fields);

protected:
    void OnDisabled() override { playing.RenewLifetime(); }
    void PlayFrom(std::size_t index, bool loopLast);

    std::vector<std::string> animations;
    Ref<AbstractAnimationController> controller;
    Lifetime playing;
};

/// Plays its list on the controller beside it, after a delay during which nothing is seen.
class AnimationHelper : public AnimationListPlayer
{
public:
    static void Describe(Fields<AnimationHelper>& fields);

private:
    void OnEnabled() override;

    float startDelay = 0;
    bool loopEndAnimation = true;
};

/// Plays its list on whatever its object can be animated by, and loops the last.
class CustomAnimationController : public AnimationListPlayer
{
private:
    void OnCreated() override;
    void OnEnabled() override;
};

}
