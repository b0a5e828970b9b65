/*
 * Drives positions, sizes, masks and scales with tweens that the components start by themselves.
 * The roll effects share their timing fields and run once, at the start or at each activation. The
 * floating and wandering ones check every frame whether their tween has ended and then start the
 * next from wherever the object is. The blinking one restarts its pulse from the pulse's own
 * completion.
 */
#include "ui/effects/MotionEffects.h"

#include "engine/async/Schedule.h"
#include "engine/base/Random.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/UiTweens.h"

namespace tillwave
{

namespace
{

const RegisterComponents<MoveRollEffect, SizeRollEffect, SizeRollEffectMask, SimpleMoveAnimationSelf, IconWiggler,
                         IconCircleWiggler, BlinkScaleTweener>
    registered;

}

void RollEffect::Describe(Fields<RollEffect>& fields)
{
    fields.Add("delay", &RollEffect::delay);
    fields.Add("duration", &RollEffect::duration);
    fields.Add("ease", &RollEffect::ease);
}

void MoveRollEffect::Describe(Fields<MoveRollEffect>& fields)
{
    fields.Inherit<RollEffect>();
    fields.Add("startPosition", &MoveRollEffect::startPosition);
}

void MoveRollEffect::OnEnabled()
{
    UiRect& rect = GetRect();
    // Remembered at the first activation only. A later one may find the rectangle halfway through
    // a slide, and that place would become the new resting position.
    if (!initialPosition)
        initialPosition = rect.AnchoredPosition();
    slide.Kill();
    // Set at once, so that the offset already holds during the delay. With an offset of (300, 0),
    // a delay of 0.2 and a duration of 0.5, it stays 300 to the side for 0.2 seconds and arrives
    // after 0.7.
    rect.SetAnchoredPosition(*initialPosition + startPosition);
    slide = Tweens::MoveAnchored(rect, *initialPosition, duration).SetDelay(delay).SetEase(ease);
}

void SizeRollEffect::Describe(Fields<SizeRollEffect>& fields)
{
    fields.Inherit<RollEffect>();
    fields.Add("horizontal", &SizeRollEffect::horizontal);
    fields.Add("vertical", &SizeRollEffect::vertical);
}

void SizeRollEffect::OnStarted()
{
    UiRect& rect = GetRect();
    // Has to be read before the next line shrinks the rectangle, as it is what the tween returns
    // to.
    const Vec2 whole = rect.SizeDelta();
    // A chosen axis is multiplied by 0 and the other by 1: a rectangle of 200 by 50 with only
    // horizontal set starts as 0 by 50.
    rect.SetSize(rect.Size() * Vec2(!horizontal, !vertical));
    Tweens::SizeDelta(rect, whole, duration).SetDelay(delay).SetEase(ease);
}

void SizeRollEffectMask::Describe(Fields<SizeRollEffectMask>& fields)
{
    fields.Inherit<RollEffect>();
    fields.Add("maskMoveDirection", &SizeRollEffectMask::maskMoveDirection);
    fields.Add("maskMoveHide", &SizeRollEffectMask::maskMoveHide);
}

void SizeRollEffectMask::OnStarted()
{
    // A mask's padding is in its own space, which its scale has no part in.
    const Vec2 size = GetRect().Size();

    // The edge that moves comes from the side ahead to reveal, and from the side behind to hide.
    const Vec2 side = maskMoveHide ? -maskMoveDirection : maskMoveDirection;
    // The padding that covers everything, of which only the signs of the direction matter. For a
    // size of 200 by 50 and a direction of (1, 0), revealing gives Max.x = 200, which shrinks to
    // 100 halfway. Hiding gives Min.x = 200 instead, which grows from 0. An axis whose direction
    // is 0 gets no padding.
    const Margins covering{size * Vec2(side.x<0, side.y> 0), size * Vec2(side.x > 0, side.y < 0)};

    const auto show = [mask = Ref(GetObject().GetOrAdd<RectMask>()), covering, hides = maskMoveHide](float progress) {
        const float covered = hides ? progress : 1 - progress;
        mask->Padding = {covering.Min * covered, covering.Max * covered};
    };
    // Applied before the delay, or something that is to be revealed would be visible until the
    // tween starts.
    show(0);
    Schedule::After(
        this, delay, [this, show] { Tween(this, duration, show).SetEase(ease); }, Clock::Real);
}

void SimpleMoveAnimationSelf::Describe(Fields<SimpleMoveAnimationSelf>& fields)
{
    fields.Add("horizontalAmplitude", &SimpleMoveAnimationSelf::horizontalAmplitude);
    fields.Add("verticalAmplitude", &SimpleMoveAnimationSelf::verticalAmplitude);
    fields.Add("horizontalTime", &SimpleMoveAnimationSelf::horizontalTime);
    fields.Add("verticalTime", &SimpleMoveAnimationSelf::verticalTime);
    fields.Add("delay", &SimpleMoveAnimationSelf::delay);
    fields.Add("needEasing", &SimpleMoveAnimationSelf::needEasing);
}

void SimpleMoveAnimationSelf::Stop()
{
    // Without the flag OnUpdate() would start new swings in the next frame. The object stays where
    // it is, and after Play() it swings on from there.
    stopped = true;
    horizontalSwing.Kill();
    verticalSwing.Kill();
}

void SimpleMoveAnimationSelf::OnUpdate()
{
    // Counts this component's own updates, whether stopped or not, and is not reset, so the delay
    // comes once.
    if (waited < delay)
    {
        waited += Time::Delta();
        return;
    }
    if (stopped)
        return;
    // Each axis renews its swing on its own, so different times for the two make the path vary.
    if (!verticalSwing.IsActive())
        verticalSwing = Swing(VERTICAL, verticalAmplitude, verticalTime).SetEase(VerticalEase());
    if (!horizontalSwing.IsActive())
        horizontalSwing =
            Swing(HORIZONTAL, horizontalAmplitude * HorizontalReach(), horizontalTime).SetEase(needEasing);
}

Tween SimpleMoveAnimationSelf::Swing(Axis axis, float amplitude, float time)
{
    const float from = GetObject().LocalPosition()[axis];
    // The target lies on the other side of zero. With an amplitude of 10, a start at 3 goes to
    // -10, then to 10, then to -10 again.
    return Tween::Between<float>(this, from, from >= 0 ? -amplitude : amplitude, time, [this, axis](float value) {
        // The position is read afresh at each step and only one axis is changed, since the other
        // swing writes to the same position.
        Vec3 position = GetObject().LocalPosition();
        position[axis] = value;
        GetObject().SetLocalPosition(position);
    });
}

float IconWiggler::HorizontalReach() const
{
    return Random::Value();
}

std::vector<std::string_view> EnumNames(WiggleType)
{
    // In the order of the enumerators, so that a name's place matches its value.
    return {"OnCircle", "InsideCircle"};
}

void IconCircleWiggler::Describe(Fields<IconCircleWiggler>& fields)
{
    fields.Add("radius", &IconCircleWiggler::Radius);
    fields.Add("moveSpeed", &IconCircleWiggler::MoveSpeed);
    fields.Add("wiggle", &IconCircleWiggler::Wiggle);
    fields.Add("ease", &IconCircleWiggler::Ease);
}

void IconCircleWiggler::OnUpdate()
{
    if (!move.IsActive())
        StartMoving();
}

void IconCircleWiggler::StartMoving()
{
    // Avoids a division by zero. OnUpdate() asks again every frame, so movement begins as soon as
    // a speed is set.
    if (MoveSpeed == 0)
        return;
    const Vec3 target(center + GetTargetPoint(), 0);
    // Keeps the speed the same for near and far targets: 10 units at a speed of 20 take half a
    // second.
    const float time = glm::distance(GetObject().LocalPosition(), target) / MoveSpeed;
    move.Replace(Tweens::MoveLocal(GetObject(), target, time).SetEase(Ease));
}

Vec2 IconCircleWiggler::GetTargetPoint() const
{
    const float angle = Random::Range(0.f, 2 * PI);
    // The square root spreads the points evenly over the disc. Without it half of them would fall
    // within half the radius, which is only a quarter of the area.
    const float reach = Wiggle == WiggleType::OnCircle ? 1 : std::sqrt(Random::Value());
    return Vec2(std::cos(angle), std::sin(angle)) * Radius * reach;
}

void BlinkScaleTweener::Describe(Fields<BlinkScaleTweener>& fields)
{
    fields.Add("scaleStart", &BlinkScaleTweener::scaleStart);
    fields.Add("scaleEnd", &BlinkScaleTweener::scaleEnd);
    fields.Add("time", &BlinkScaleTweener::time);
    fields.Add("ease", &BlinkScaleTweener::Ease);
}

void BlinkScaleTweener::OnEnabled()
{
    GetObject().SetLocalScale(scaleStart);
    SetupTween();
}

void BlinkScaleTweener::SetupTween()
{
    // One pulse grows and shrinks, which takes twice the time field, or 1 second by default. Each
    // pulse is built anew, so a changed ease takes effect with the next one.
    pulse.Replace(Tween::Sequence(this)
                      .Append(Tweens::Scale(GetObject(), scaleEnd, time).SetEase(Ease))
                      .Append(Tweens::Scale(GetObject(), scaleStart, time).SetEase(Ease))
                      .OnComplete([this] { SetupTween(); }));
}

}
