#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Component.h"

namespace tillwave
{

class AbstractAnimationController;
class Button;
class Canvas;
class CanvasGroup;
class SkeletonGraphic;
class UiRect;
struct AnimationData;

/// The tutorial overlay's animated arrow. It is hidden until shown; showing rejects when it has no graphic.
class TutorArrow : public Component
{
public:
    static constexpr float INTENSIVE_DELTA = 25;
    static constexpr float INTENSIVE_DURATION = 0.4f;
    static constexpr const char* ANIM_OPEN = "open";
    static constexpr const char* ANIM_IDLE = "Idle";
    static constexpr const char* ANIM_CLOSE = "close";

    static void Describe(Fields<TutorArrow>& fields);

    Promise<> ShowArrow();

    /// Faster, and bouncing.
    Promise<> ShowArrowIntensive();

    Promise<> PlayAnim(const AnimationData& animation, bool loop);
    void Stop();

private:
    void OnCreated() override;
    bool CanPlay() const { return arrowGraphic && animationController; }
    Promise<> PlayIdle();
    void StartBounce();

    Ref<SkeletonGraphic> arrowGraphic;
    Ref<Canvas> arrowCanvas;
    Ref<AbstractAnimationController> animationController;
    Tween intensiveTween;
};

/// A shade over the whole screen with a hole in it and an arrow, for a tutorial step. Its setters chain.
class UniversalTutorScreen : public Component
{
public:
    static constexpr const char* SCREEN_PATH = "Windows/UniversalTutorScreen";
    static constexpr int BACKGROUND_CANVAS_ORDER = 8;
    static constexpr float BACK_FADE_TIME = 0.35f;

    static void Describe(Fields<UniversalTutorScreen>& fields);

    UniversalTutorScreen& Init();
    UniversalTutorScreen& SetFade(float fadeTime = BACK_FADE_TIME);
    UniversalTutorScreen& SetMask(Vec2 position, Vec2 size);

    /// The arrow stands `delta` from the target, also after the screen has changed its size.
    UniversalTutorScreen& SetArrow(const Ref<Object>& target, Vec2 delta, Quat direction, bool intensive);
    UniversalTutorScreen& SetOnClick(Action onClick);

    /// Resolves when the screen is destroyed.
    const Promise<>& ClosePromise() const { return closePromise; }

private:
    void OnDestroyed() override { closePromise.Resolve(); }

    Ref<CanvasGroup> shadeGroup;
    Ref<Button> backgroundButton;
    Ref<TutorArrow> tutorArrow;
    Ref<Canvas> screenCanvas;
    Ref<UiRect> reverseMask;

    Promise<> closePromise;
    Subscription resizing;
};

}
