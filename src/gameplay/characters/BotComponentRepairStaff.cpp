/*
 * Sends a worker to broken machines of its trade while it is active, and otherwise back to a start
 * point where its offer shows. `ActivateReward` and `DeactivateReward` switch between the two
 * modes through `isActive`, which the choice of a target and the behaviour at the start point both
 * read. The derived kinds differ in their trade and animations.
 */
#include "gameplay/characters/BotComponentRepairStaff.h"

#include "core/Game.h"
#include "foundation/Settings.h"
#include "foundation/Util.h"
#include "foundation/animation/AbstractAnimationController.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/MapBoostersSpawner.h"
#include "gameplay/map/Nearest.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"
#include "gameplay/mapobjects/machines/RepairTrade.h"
#include "gameplay/mapobjects/machines/Repairable.h"
#include "player/UserData.h"

#include <utility>

namespace tillwave
{

namespace
{

const RegisterComponents<BotComponentPlumber, BotComponentRobot, BotComponentSnackEmployee, BotComponentClimateEmployee>
    registered;

}

BotComponentRepairStaff::BotComponentRepairStaff(NavigationObjectType kind) : trade(RepairTrade::Of(kind)) {}

void BotComponentRepairStaff::Describe(Fields<BotComponentRepairStaff>& fields)
{
    fields.Add("pointBoost", &BotComponentRepairStaff::pointBoost);
}

void BotComponentRepairStaff::Init(MapObjectBase& owner)
{
    BotComponentMover::Init(owner);
    Character().SetSpeed(Game::Settings().CleanerSpeed);
    delayChecker.Delay = 0;
    SetSitAnimation(true);

    // The list is taken once, so inactive machines are included to be known when they come into
    // use later. Machines of other trades are dropped, and `TryGoToBreakdown` needs no check of
    // the kind.
    machines = Map().GetMapObjects<Repairable>(Inactive::Include);
    std::erase_if(machines, [this](const auto& machine) { return machine->NavType() != trade.Kind; });
}

void BotComponentRepairStaff::Prepare(MapObjectBoostStaff& prompt)
{
    if (Game::User().Settings().IsFirst(trade.FirstSpawn))
        Map().TutorController().ShowArrow(GetObject(), 3, true);

    boost = prompt;
    prompt.AttachTo(*pointBoost);
    prompt.Activate(*this);
}

void BotComponentRepairStaff::ActivateReward()
{
    if (isActive)
        return;
    if (UserSettings& settings = Game::User().Settings(); settings.IsFirst(trade.FirstSpawn))
    {
        Map().TutorController().DisposeArrow();
        settings.SetIsFirst(trade.FirstSpawn, false);
    }
    Util::SetActive(boost, false);
    // Must be set before `CheckNoneState`, which does nothing for an inactive worker.
    isActive = true;
    CheckNoneState();
}

void BotComponentRepairStaff::DeactivateReward()
{
    if (!isActive)
        return;
    // This has to come before `GoToStartPoint`, which replaces the place that `PlaceOwner` looks
    // at. A worker still on its way to a machine leaves the breakdown as it is.
    if (const auto machine = PlaceOwner<Repairable>();
        machine && machine->HasBreakdown() && CurrentState() == State::ON_MAP_OBJECT)
        machine->OnFixBreakdown();
    isActive = false;
    GoToStartPoint();
}

void BotComponentRepairStaff::GoToStartPoint()
{
    SetWorkAnimation(false);
    MoveToStayPoint(Map().BoostersSpawner().StaffPoint(trade.Kind)->Get<MapObjectStayPoint>());
}

bool BotComponentRepairStaff::TryGoToBreakdown()
{
    // Looks for a place at the nearest broken machine alone. If all its places are taken the
    // result is false, even when a machine farther off is broken too.
    const auto machine = Nearest(machines, Position(), [](const Repairable& each) { return each.HasBreakdown(); });
    const auto place = machine ? machine->StaffStayPoints().GetRandomEmptyStayPoint(Character()) : nullptr;
    if (!place)
        return false;
    // Ends the old pose only once a place is certain, so a worker that finds nothing stays seated
    // at its start point.
    SetWorkAnimation(false);
    SetSitAnimation(false);
    MoveToStayPoint(place);
    return true;
}

void BotComponentRepairStaff::CheckNoneState()
{
    if (isActive && !TryGoToBreakdown())
        GoToStartPoint();
}

void BotComponentRepairStaff::CheckOnMapObject()
{
    if (TryTrashCanStep())
        return;
    // A place without a map object is taken for the start point, so this test must come before the
    // search for a machine.
    if (!StayPoint()->MapObject())
        return OnStartPoint();

    const auto machine = PlaceOwner<Repairable>();
    if (!machine)
        return;
    // Also ends the stay when somebody else has repaired the machine in the meantime.
    if (!machine->HasBreakdown() || !Slots().HasEmptySlots())
        return SetNoneState();
    SetWorkAnimation(true);
    FaceTarget(machine->Position());
    machine->RepairAsStaff();
}

void BotComponentRepairStaff::OnStartPoint()
{
    SetSitAnimation(true);
    Character().TurnTowards(StayPoint()->GetObject().Forward());
    // An active worker waits here without its offer and sets off once a breakdown has a free
    // place.
    if (isActive)
        TryGoToBreakdown();
    else
        Util::SetActive(boost, true);
}

void BotComponentRobot::SetWorkAnimation(bool working)
{
    // The exchange stores the new value and tests the old one, so only a change from false to true
    // fires the trigger. The calls false, true, true, false, true fire it twice, at the second and
    // the fifth. `TryGoToBreakdown` and `GoToStartPoint` pass false and so arm it for the next
    // repair.
    if (!std::exchange(isWaterAnimationPlayed, working) && working && Character().Animator())
        Character().Animator()->SetTrigger("water");
}

}
