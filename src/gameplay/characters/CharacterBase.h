#pragma once

#include "gameplay/mapobjects/MapObjectBase.h"

namespace tillwave
{

class BotBubble;
class MapObjectComponentSlots;

/// A walking figure. Its own object carries the slots of its hands, and a `BotBubble` may hang below it.
///
/// Its animator gets the floats "Speed" and "MotionSpeed" and, while it carries something, the flag "object".
class CharacterBase : public MapObjectBase
{
public:
    static void Describe(Fields<CharacterBase>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    /// In units a second, before the multiplier.
    virtual float Speed() const { return speed; }
    void SetSpeed(float value);

    /// Below 1 while the climate system is broken.
    float CurrentSpeedMultiplier() const { return speedMultiplier; }

    virtual bool IsMoving() const = 0;

    /// Along X and Z.
    virtual Vec2 MoveDirection() const = 0;

    const Ref<MapObjectComponentSlots>& Slots() const { return slots; }
    const Ref<BotBubble>& Bubble() const { return bubble; }
    virtual Ref<AbstractAnimationController> Animator() const { return AnimationController(); }

    void SetAnimationFlag(const char* name, bool value) const;
    void ChangeHandsAnimation(bool carrying) const { SetAnimationFlag("object", carrying); }

protected:
    float RotationSmoothTime() const { return rotationSmoothTime; }

    /// Once a frame, when initialised.
    virtual void Move() = 0;

    virtual void OnSpeedChanged() {}
    virtual bool ComplainsOfClimate() const { return true; }

    /// Lets the walk animation follow the pace over `deltaTime`, and gives that pace.
    float AnimateWalk(bool moving, float deltaTime);

private:
    void OnUpdate() override;

    void StartSlowMotion(float slowPercents);
    void EndSlowMotion();

    // Authored
    float rotationSmoothTime = 0.12f; ///< The player's seconds to turn; a bot's share of a turn in each frame.
    float speedChangeRate = 10;       ///< How quickly the walk animation follows the speed.

    float speed = 2;
    float speedMultiplier = 1;
    float animationBlend = 0;
    Ref<MapObjectComponentSlots> slots;
    Ref<BotBubble> bubble;
};

}
