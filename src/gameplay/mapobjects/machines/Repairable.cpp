/*
 * Takes a machine from breakdown to repair and ties in the tutorial, the explaining window and the
 * pack offers. OnBreakdowned shows the loader and the broken look; the player and the staff then
 * fill that same loader, and whoever fills it triggers OnFixBreakdown. That resets the wear,
 * restores the look and reports the machine as working. Whatever differs between kinds of machine
 * is looked up in one table by navigation type.
 */
#include "gameplay/mapobjects/machines/Repairable.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/MapObjectStayPoint.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"
#include "gameplay/mapobjects/machines/RepairTrade.h"
#include "hud/windows/MapEventWindows.h"
#include "hud/windows/PackWindows.h"
#include "player/UserData.h"
#include "player/static/StaticData.h"

#include <algorithm>
#include <array>
#include <set>

namespace tillwave
{

namespace
{

// One row for each kind, with values in the order of RepairTrade's fields. The prefabs are
// pointers to members of BasePrefabs, so the table can be constexpr and names an asset without
// loading it.
constexpr std::array TRADES{
    RepairTrade{NavigationObjectType::Toilet, Item::BOOST_PLUMBER, Pack::Plumber, FirstEvent::BreakdownToilet,
                FirstEvent::SpawnPlumber, LocationEvent::BreakdownFix, &BasePrefabs::BotPlumberPrefab,
                &BasePrefabs::BoostPlumber},
    RepairTrade{NavigationObjectType::WaterCooler, Item::BOOST_ROBOT, Pack::Robot, FirstEvent::BreakdownWaterCooler,
                FirstEvent::SpawnRobot, LocationEvent::WaterCoolerBreakdownFix, &BasePrefabs::BotRobotPrefab,
                &BasePrefabs::BoostRobot},
    RepairTrade{NavigationObjectType::SnackMachine, Item::BOOST_SNACK_EMPLOYEE, Pack::SnackEmployee,
                FirstEvent::BreakdownSnackMachine, FirstEvent::SpawnSnackEmployee,
                LocationEvent::SnackMachineBreakdownFix, &BasePrefabs::BotSnackEmployeePrefab,
                &BasePrefabs::BoostSnackEmployee},
    RepairTrade{NavigationObjectType::ClimateSystem, Item::BOOST_CLIMATE_EMPLOYEE, Pack::ClimateEmployee,
                FirstEvent::BreakdownClimateSystem, FirstEvent::SpawnClimateEmployee,
                LocationEvent::ClimateSystemBreakdownFix, &BasePrefabs::BotClimateEmployeePrefab,
                &BasePrefabs::BoostClimateEmployee}};

/// The kinds whose first breakdown has been explained in this run.
struct Explained
{
    std::set<NavigationObjectType> Kinds;
};

}

std::span<const RepairTrade> RepairTrade::All()
{
    return TRADES;
}

const RepairTrade& RepairTrade::Of(NavigationObjectType kind)
{
    // A kind without a row would give the end of the table, which is dereferenced unchecked. A new
    // kind of machine needs its row before it is used.
    return *std::ranges::find(TRADES, kind, &RepairTrade::Kind);
}

const Item& RepairTrade::Boost() const
{
    return *Game::Static().Items.Get(BoostCode);
}

void Repairable::Describe(Fields<Repairable>& fields)
{
    fields.Add("staffStayPoints", &Repairable::staffStayPoints);
    fields.Add("loader", &Repairable::loader);
    fields.Add("tutorialArrowPoint", &Repairable::tutorialArrowPoint);
}

void Repairable::InitRepairs()
{
    if (!loader.View)
        Log::Warning("[Warning]");
    loader.Clear();
    ShowBroken(false);
}

void Repairable::OnBreakdowned()
{
    loader.Show();
    machine.Map().TutorController().CheckTutor();
    ShowBroken(true);
    ExplainFirstBreakdown();
    ReportBreakdown(machine.GetObject(), true);
}

void Repairable::ExplainFirstBreakdown()
{
    // The stored flag is cleared only by a player's repair, so it can outlast several breakdowns
    // that staff fix. The set stops the window from coming back for that kind within the run;
    // insert gives false in `second` for a kind already there.
    if (!Game::User().Settings().IsFirst(RepairTrade::Of(NavType()).FirstBreakdown) ||
        !Process::Get<Explained>().Kinds.insert(NavType()).second)
        return;

    const auto pointOut = [this] {
        // Staff may have finished the repair while the window was open, and then no arrow is
        // shown.
        if (HasBreakdown())
            PointOut(tutorialArrowPoint ? *tutorialArrowPoint : machine.GetObject());
    };
    AbstractWindow::WhenClosed(FirstBreakdownWindow::Of()).Then(machine, pointOut).Done();
}

void Repairable::PointOut(Object& place)
{
    machine.Map().TutorController().ShowArrow(place, 3, true);
}

bool Repairable::RepairAsPlayer(const Player& player)
{
    if (!HasBreakdown() || !player.Slots()->HasEmptySlots())
        return false;
    loader.WorkAsPlayer();
    // Until the loader is full, the answer is whether the player is working. The step that fills
    // it goes on to the repair and returns false, as no work is left.
    if (!loader.IsFull())
        return loader.IsPlayerWorking();

    OnFixBreakdown();
    UserSettings& settings = Game::User().Settings();
    // The first repair by the player ends the lesson for this kind: the arrow goes and the flag is
    // cleared. Staff repairs leave both alone.
    if (const FirstEvent event = RepairTrade::Of(NavType()).FirstBreakdown; settings.IsFirst(event))
    {
        machine.Map().TutorController().DisposeArrow();
        settings.SetIsFirst(event, false);
    }
    return false;
}

void Repairable::RepairAsStaff()
{
    loader.WorkAsStaff();
    if (loader.IsFull())
        OnFixBreakdown();
}

void Repairable::OnFixBreakdown()
{
    // Has to come before the HasBreakdown check below, which reads the wear.
    ResetWear();
    loader.Clear();
    ShowBroken(false);
    // Still true if the limit itself is zero: with 0 uses allowed, 0 >= 0 holds right after the
    // reset, and the machine breaks down again instead of being reported as fixed.
    if (HasBreakdown())
        OnBreakdowned();
    else
        ReportBreakdown(machine.GetObject(), false);
    machine.Map().TutorController().CheckTutor();
    TryShowPackWindow();
}

void Repairable::TryShowPackWindow()
{
    const RepairTrade& trade = RepairTrade::Of(NavType());
    UserSettings& settings = Game::User().Settings();
    // A pack already bought is not offered. Each kind has its own Fix event, so the offer for one
    // does not use up that of another.
    if (!settings.IsBought(trade.Pack) && settings.IsFirstOnLocation(trade.Fix, machine.Map().LocationId()))
        PackWindow::Offer(trade.Pack);
}

}
