/*
 * Gives walking figures their speed, slow-down and walk animation, and leaves the movement itself
 * to `Move` in the derived classes. The climate events change a multiplier kept apart from the
 * plain speed, so its end restores the old pace.
 */
#include "gameplay/characters/CharacterBase.h"

#include "foundation/animation/AbstractAnimationController.h"
#include "gameplay/characters/BotBubble.h"
#include "gameplay/map/ClimateController.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"

namespace tillwave
{

void CharacterBase::Describe(Fields<CharacterBase>& fields)
{
    fields.Inherit<MapObjectBase>();
    fields.Add("rotationSmoothTime", &CharacterBase::rotationSmoothTime);
    fields.Add("speedChangeRate", &CharacterBase::speedChangeRate);
}

void CharacterBase::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    // The bubble must be found before the slow-down below can start, since `StartSlowMotion` shows
    // it.
    slots = GetObject().GetOrAdd<MapObjectComponentSlots>();
    bubble = GetInChildren<BotBubble>(Inactive::Include);
    MapObjectBase::Init(data, owner);

    ClimateController& climate = owner.ClimateController();
    climate.OnStartSlowMotion.Add(this, [this](float slowPercents) { StartSlowMotion(slowPercents); });
    climate.OnEndSlowMotion.Add(this, [this] { EndSlowMotion(); });
    // A figure that appears during a slow-down has missed its start event, so it catches up here.
    if (climate.IsInSlowMotion())
        StartSlowMotion(climate.SlowPercents());
}

void CharacterBase::SetSpeed(float value)
{
    speed = value;
    OnSpeedChanged();
}

void CharacterBase::StartSlowMotion(float slowPercents)
{
    // Expects a fraction despite the name: 0.25 leaves a multiplier of 0.75.
    speedMultiplier = 1 - slowPercents;
    OnSpeedChanged();
    if (bubble && ComplainsOfClimate())
        bubble->Show(BubbleType::Warm);
}

void CharacterBase::EndSlowMotion()
{
    speedMultiplier = 1;
    OnSpeedChanged();
    if (bubble && ComplainsOfClimate())
        bubble->Hide(BubbleType::Warm);
}

void CharacterBase::OnUpdate()
{
    if (Inited())
        Move();
}

float CharacterBase::AnimateWalk(bool moving, float deltaTime)
{
    const float pace = moving ? Speed() * speedMultiplier : 0;
    // The animation trails the returned pace. At rate 10 and a step of 0.02 it covers a fifth of
    // the gap: from 0 towards 2 it reaches 0.4, then 0.72.
    animationBlend = Lerp(animationBlend, pace, deltaTime * speedChangeRate);
    // The blend only creeps towards zero, so a small rest is cut off to let the figure stand
    // still.
    if (animationBlend < 0.01f)
        animationBlend = 0;

    if (const auto animator = Animator())
    {
        animator->SetFloat("Speed", animationBlend);
        animator->SetFloat("MotionSpeed", 1);
    }
    return pace;
}

void CharacterBase::SetAnimationFlag(const char* name, bool value) const
{
    if (const auto animator = Animator())
        animator->SetBoolean(name, value);
}

}
