#pragma once

#include "engine/async/Signal.h"
#include "gameplay/characters/CharacterBase.h"
#include "gameplay/mapobjects/IBreakdownable.h"
#include "gameplay/mapobjects/TimeDelayChecker.h"

namespace tillwave
{

class CharacterController;
class IPlayerController;

/// One of the player's two looks. Its object has the animator, with the flags "roliki" (skates) and "work_botl".
class PlayerSkin : public Component
{
public:
    Ref<AbstractAnimationController> Animator() const;
};

/// The figure that the joystick steers. It does nothing but walk: the objects whose zones it enters act on it.
class Player final : public CharacterBase
{
public:
    static void Describe(Fields<Player>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    float Speed() const override;
    bool IsMoving() const override { return MoveDirection() != Vec2(0); }
    Vec2 MoveDirection() const override;
    Ref<AbstractAnimationController> Animator() const override { return animator; }

    /// Shows the premium look to owners of the VIP pack.
    void ApplySkin();

    void UpdateUpgrades();
    void UpdateSpeedupBoost();
    void SetWorkBottleAnimation(bool working) const { SetAnimationFlag("work_botl", working); }

    /// False while the camera shows something else.
    bool ControlAvailable = true;

    /// The tutorial's arrow has appeared, or is gone.
    Signal<NavigationObjectType, Object&> OnShowArrow;
    Signal<NavigationObjectType, const Ref<Object>&> OnHideArrow;

private:
    void Move() override;
    void OnLateUpdate() override;

    bool IsSpedUp() const;
    void ReportQuestArrow();

    // Authored
    Ref<PlayerSkin> base;
    Ref<PlayerSkin> premium;

    Ref<AbstractAnimationController> animator;
    Ref<CharacterController> controller;
    Ref<IPlayerController> joystick;
    float yaw = 0;
    float rotationVelocity = 0;
    bool isNeedArrow = false;
    Ref<Object> lastArrow;
    TimeDelayChecker maxChecker{0.1f};
};

}
