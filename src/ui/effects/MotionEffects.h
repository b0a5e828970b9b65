#pragma once

#include "engine/async/Tween.h"
#include "engine/canvas/UiRect.h"

/// Effects that move, grow or uncover the object they are on, all by themselves.
namespace tillwave
{

/// The timing of an effect that brings something in.
class RollEffect : public UiComponent
{
public:
    static void Describe(Fields<RollEffect>& fields);

protected:
    float delay = 0;
    float duration = 0.5f;
    Ease ease = Ease::InOutBack;
};

/// Slides in from an offset at each activation.
class MoveRollEffect : public RollEffect
{
public:
    static void Describe(Fields<MoveRollEffect>& fields);

    bool IsEnded() const { return !slide.IsActive(); }

private:
    void OnEnabled() override;

    Vec2 startPosition{0};
    std::optional<Vec2> initialPosition;
    Tween slide;
};

/// Grows to its size, once.
class SizeRollEffect : public RollEffect
{
public:
    static void Describe(Fields<SizeRollEffect>& fields);

private:
    void OnStarted() override;

    bool horizontal = false;
    bool vertical = false;
};

/// Wipes what is below it in or out, once, with the mask beside it.
class SizeRollEffectMask : public RollEffect
{
public:
    SizeRollEffectMask() { ease = Ease::OutQuad; }

    static void Describe(Fields<SizeRollEffectMask>& fields);

private:
    void OnStarted() override;

    Vec2 maskMoveDirection{0};
    bool maskMoveHide = false;
};

/// Floats from side to side and up and down around its parent's pivot.
class SimpleMoveAnimationSelf : public Component
{
public:
    static void Describe(Fields<SimpleMoveAnimationSelf>& fields);

    void Play() { stopped = false; }
    void Stop();

protected:
    /// The share of the amplitude that the next sideways swing goes to.
    virtual float HorizontalReach() const { return 1; }
    virtual Ease VerticalEase() const { return needEasing; }

private:
    void OnUpdate() override;
    Tween Swing(Axis axis, float amplitude, float time);

    float horizontalAmplitude = 5;
    float verticalAmplitude = 10;
    float horizontalTime = 1;
    float verticalTime = 2;
    float delay = 0;
    Ease needEasing = Ease::OutSine;

    float waited = 0;
    bool stopped = false;
    Tween horizontalSwing;
    Tween verticalSwing;
};

/// Floats less regularly.
class IconWiggler : public SimpleMoveAnimationSelf
{
protected:
    float HorizontalReach() const override;
    Ease VerticalEase() const override { return Ease::OutQuad; }
};

enum class WiggleType
{
    OnCircle,
    InsideCircle
};

std::vector<std::string_view> EnumNames(WiggleType);

/// Wanders between random points around the place where it started.
class IconCircleWiggler : public Component
{
public:
    static void Describe(Fields<IconCircleWiggler>& fields);

    /// Makes where it is now the centre.
    void ResetLocalPos() { center = GetObject().LocalPosition(); }
    void StartMoving();

    /// From the centre.
    Vec2 GetTargetPoint() const;

    float Radius = 10;
    float MoveSpeed = 20;
    WiggleType Wiggle = WiggleType::OnCircle;
    tillwave::Ease Ease = Ease::Linear;

private:
    void OnStarted() override { ResetLocalPos(); }
    void OnUpdate() override;

    Vec2 center{0};
    Tween move;
};

/// Pulses between two scales while it is active.
class BlinkScaleTweener : public Component
{
public:
    static void Describe(Fields<BlinkScaleTweener>& fields);

    void SetupTween();
    void ClearTween() { pulse.Kill(); }

    tillwave::Ease Ease = Ease::OutQuad;

private:
    void OnEnabled() override;
    void OnDisabled() override { ClearTween(); }

    Vec3 scaleStart{1};
    Vec3 scaleEnd{1.5f};
    float time = 0.5f;
    Tween pulse;
};

}
