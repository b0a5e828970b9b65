/*
 * Turns the joystick into the player's movement and keeps speed, slots, skin and the MAX label in
 * step with upgrades, boosts and the VIP pack. Each frame `Move` walks, turns and reports changes
 * of the tutorial arrow through events. The label follows in the late update, after the figure has
 * moved.
 */
#include "gameplay/characters/Player.h"

#include "core/Game.h"
#include "engine/physics/Collider.h"
#include "foundation/Settings.h"
#include "foundation/animation/AbstractAnimationController.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"
#include "hud/GuiPlayerController.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"

#include <algorithm>
#include <utility>

namespace tillwave
{

namespace
{

const RegisterComponents<Player, PlayerSkin> registered;

constexpr float MAX_SPEED = 7;

/// How far each carried product lifts the MAX label.
constexpr float LABEL_LIFT = 0.1f;

}

Ref<AbstractAnimationController> PlayerSkin::Animator() const
{
    // Asks the factory at each call, so `ApplySkin` keeps the result in `animator`.
    return AnimationControllerFactory::CreateAnimationController(GetObject());
}

void Player::Describe(Fields<Player>& fields)
{
    fields.Inherit<CharacterBase>();
    fields.Add("base", &Player::base);
    fields.Add("premium", &Player::premium);
}

void Player::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    joystick = Game::HUD().Content()->PlayerController;
    controller = Get<CharacterController>();
    // Provides the slots that `ApplySkin` and `UpdateUpgrades` use, so both must follow it.
    CharacterBase::Init(data, owner);
    ApplySkin();
    UpdateUpgrades();
}

void Player::ApplySkin()
{
    const bool isPremium = Game::User().Settings().VipPackBought();
    base->SetActive(!isPremium);
    premium->SetActive(isPremium);
    animator = (isPremium ? premium : base)->Animator();
    // The newly chosen animator has not been told whether the hands are full, so the flag is sent
    // again.
    ChangeHandsAnimation(Slots()->HasProductSlots());
}

void Player::UpdateUpgrades()
{
    const UserMapUpgrades& upgrades = Map().UserMap().Upgrades();
    SetSpeed(upgrades.GetValue(MapData::PLAYER_UPGRADES, MapData::SPEED));
    Slots()->SetActiveSlotsCount(static_cast<int>(upgrades.GetValue(MapData::PLAYER_UPGRADES, MapData::CAPACITY)));
}

bool Player::IsSpedUp() const
{
    return Map().BoostTimeLeft(*Game::Static().Items.BoostSpeed()) > 0 || Game::User().Settings().VipPackBought();
}

void Player::UpdateSpeedupBoost()
{
    SetAnimationFlag("roliki", IsSpedUp());
}

float Player::Speed() const
{
    if (!ControlAvailable)
        return 0;

    // The walk applies the multiplier once more: a broken climate system hits the player twice as hard as the bots.
    const float factor = (IsSpedUp() ? Game::Settings().BoostSpeedFactor : 1) * CurrentSpeedMultiplier();
    // The cap applies before the walk's own multiplier. Speed 5 with a boost of 1.5 gives 7.5, cut
    // to 7. Without a boost, a multiplier of 0.8 gives 4 here and a pace of 3.2.
    return std::min(MAX_SPEED, CharacterBase::Speed() * factor);
}

Vec2 Player::MoveDirection() const
{
    return joystick ? Vec2(joystick->Horizontal(), joystick->Vertical()) : Vec2(0);
}

void Player::Move()
{
    // One fixed step for each frame, so the frame rate is part of the walking speed.
    const float distance = AnimateWalk(IsMoving(), Time::FIXED_STEP) * Time::FIXED_STEP;
    // Normalised, so how far the stick is tilted changes the direction but not the pace.
    const Vec2 direction = Normalized(MoveDirection());
    if (IsMoving())
    {
        // Taking x first makes 0 degrees point along Z and 90 along X. Adding the shortest
        // difference to the current yaw avoids a long way round: from 350 to 10 the target becomes
        // 370, a turn of 20.
        const float wanted = yaw + DeltaAngle(yaw, glm::degrees(std::atan2(direction.x, direction.y)));
        yaw = SmoothDamp(yaw, wanted, rotationVelocity, RotationSmoothTime(), Time::Delta());
        GetObject().SetRotation(Euler({0, yaw, 0}));
    }
    controller->Move(Vec3(direction.x, 0, direction.y) * distance);
    ReportQuestArrow();
}

void Player::ReportQuestArrow()
{
    const Ref<Object>& arrow = Map().TutorController().Arrow();
    // Emits once for each new arrow, not in each frame. For none, A, A, none, none it shows A in
    // the second frame and hides it in the fourth. `lastArrow` is kept so that the hide event can
    // still name the arrow that is gone.
    if (arrow && arrow != lastArrow)
    {
        lastArrow = arrow;
        isNeedArrow = true;
        OnShowArrow.Emit(NavigationObjectType::Quest, *arrow);
    }
    else if (!arrow && std::exchange(isNeedArrow, false))
        OnHideArrow.Emit(NavigationObjectType::Quest, lastArrow);
}

void Player::OnLateUpdate()
{
    if (!Inited())
        return;
    Object& label = Map().PlayerMaxText();
    // Only the visibility waits for the checker; the position below is set in each late update, so
    // the label does not lag behind.
    if (maxChecker.Check())
        label.SetActive(!Slots()->HasEmptySlots());
    // The height counts from world zero, not from the player: 5 products put the label at 0.5.
    label.SetPosition({Position().x, LABEL_LIFT * static_cast<float>(Slots()->ProductSlotsCount()), Position().z});
}

}
