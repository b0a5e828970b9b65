/*
 * Plays small shops in simulated time and checks what breakdowns, repairs, fees and staff visits
 * do to their machines. A shop is described as a save, loaded by SavedGame, then moved on by
 * walking, tapping and waiting; the outcome is read from the live map and the saved records. The
 * Breakdown tests run once per machine kind, with RepairTrade supplying the settings keys, boost
 * and pack of that kind. The others cover a vanished visitor, the fee, the climate slowdown and
 * the turns staff take at the machines.
 */
#include "engine/navigation/NavAgent.h"
#include "gameplay/SavedGame.h"
#include "gameplay/characters/BotComponentRepairStaff.h"
#include "gameplay/characters/BotComponentStaff.h"
#include "gameplay/map/ClimateController.h"
#include "gameplay/map/MapBoostersSpawner.h"
#include "gameplay/map/PlayerNavigationView.h"
#include "gameplay/map/PostPurchaseActionController.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "gameplay/mapobjects/MapObjectStayPoint.h"
#include "gameplay/mapobjects/desks/MapObjectCashbox.h"
#include "gameplay/mapobjects/machines/MapObjectMachines.h"
#include "gameplay/mapobjects/machines/RepairTrade.h"

namespace tillwave
{

namespace
{

// Id names the machine in the save and on the map, while Kind picks its RepairTrade and the arrow
// that leads to it.
struct Machine
{
    const char* Id;
    NavigationObjectType Kind;
    const char* PackWindow;

    // googletest finds this by argument-dependent lookup, and PrintToStringParamName makes the
    // test's name from it, so an Id has to be unique and hold only letters, digits or underscores.
    friend void PrintTo(const Machine& machine, std::ostream* out) { *out << machine.Id; }
};

/// A staffed shop in which every sale sends a customer to `machine`.
Save ShopWith(const std::string& machine)
{
    // The three gems are spent to the last one by the staff boost: the boost test expects a
    // balance of 0 after buying it.
    return {.Bought = {"Desk", "Stand", "StorageHat", "CashierCrew", machine},
            .Porters = 1,
            .Gems = 3,
            .Prepare = [machine](Settings& settings) {
                settings.LocationSettings = {{{"id", WORKSHOP}, {"min", 1}, {"max", 1}}};
                // The short time lets the climate system break down within the 120 seconds that
                // WaitForBreakdown allows.
                settings.ClimateSystemTime = machine == "ClimateSystem" ? 10 : 3000;
            }};
}

struct Breakdown : testing::TestWithParam<Machine>
{
    // `game` is declared before `machine`, so the shop is loaded by the time Find looks for the
    // machine. The reference is bound once and must not be used after the map it was found in is
    // gone.
    Breakdown() : game(ShopWith(GetParam().Id)), machine(Find<Repairable>(GetParam().Id)) {}

    // Gives false when the time runs out. Callers assert on it, since the steps that follow mean
    // nothing with a working machine.
    bool WaitForBreakdown()
    {
        return game->WaitUntil([this] { return machine.HasBreakdown(); }, 120);
    }

    Ref<Object> ArrowTarget() const
    {
        return OpenMap().Player()->GetInChildren<PlayerNavigationView>()->Target(GetParam().Kind);
    }

    SavedGame game;
    Repairable& machine;
    const RepairTrade& trade = RepairTrade::Of(GetParam().Kind);
};

TEST_P(Breakdown, IsExplainedAndRepairedByAPlayerWithAFreeHand)
{
    // FirstBreakdown is left as it was, unlike in the staff tests, because this test needs the
    // explaining window that goes with it.
    Game::User().Settings().SetIsFirst(trade.FirstSpawn, false);
    ASSERT_TRUE(WaitForBreakdown());
    // Three visits at a fee of 7 make 21 before the breakdown; the climate system takes no fee.
    EXPECT_EQ(Record(GetParam().Id).Money, GetParam().Kind == NavigationObjectType::ClimateSystem ? 0 : 3 * 7);
    game.Dismiss("FirstBreakdownWindow");
    EXPECT_FALSE(OpenMap().Player()->ControlAvailable) << "the camera shows the machine";
    game->Wait(4);
    EXPECT_TRUE(ArrowTarget());

    // With trash in every empty slot there is no free hand, so two seconds at the machine must
    // bring no progress.
    for (const auto& hand : Hands().GetEmptySlots())
        hand->GenerateProduct(*Game::Static().Items.Trash());
    game.StandAt(GetParam().Id, 2);
    EXPECT_EQ(machine.BreakdownLoaderProgress(), 0);

    // One freed slot is enough for the work to begin.
    Hands().GetLastSlotWithProduct()->TakeProduct()->Dispose();
    game->Wait(0.2f);
    EXPECT_GT(machine.BreakdownLoaderProgress(), 0);
    game->Stick({0, -1}, 0.8f);
    EXPECT_EQ(machine.BreakdownLoaderProgress(), 0) << "leaving loses the work";

    // The progress was lost by leaving, so this stay starts the repair again from zero.
    game.StandAt(GetParam().Id, 1.1f);
    EXPECT_FALSE(machine.HasBreakdown());
    game.Dismiss(GetParam().PackWindow);
    EXPECT_FALSE(ArrowTarget());
    EXPECT_FALSE(OpenMap().TutorController().Arrow());
    EXPECT_FALSE(Game::User().Settings().IsFirst(trade.FirstBreakdown));
    EXPECT_TRUE(game->WaitUntil([&] { return !!OpenMap().BoostersSpawner().RepairStaff(trade.Kind); }, 2));
}

TEST_P(Breakdown, IsRepairedByItsStaffWhileTheBoostRuns)
{
    UserSettings& settings = Game::User().Settings();
    settings.SetIsFirst(trade.FirstBreakdown, false);
    settings.IsFirstOnLocation(trade.Fix, WORKSHOP);
    settings.SetPrompted(trade.Pack);
    ASSERT_TRUE(WaitForBreakdown());
    const auto staff = OpenMap().BoostersSpawner().RepairStaff(trade.Kind);
    const auto prompt = OpenMap().BoostersSpawner().OnMap(trade.Boost());
    // The staff already exists here, but must leave the machine broken until the boost is bought.
    game->Wait(5);
    EXPECT_TRUE(machine.HasBreakdown());

    game->Walk(prompt->Position());
    game->TapWhenShown("BuyMoney2");
    game->Wait(1);
    EXPECT_EQ(game->Money2(), 0);
    EXPECT_FALSE(prompt->GetObject().IsActiveSelf());
    EXPECT_FALSE(ArrowTarget()) << "the staff sees to it";
    EXPECT_TRUE(game->WaitUntil([&] { return !machine.HasBreakdown(); }, 15));

    game->Walk(Vec3(0, 0, 9));
    // Cutting the remaining time down to 1 saves playing through the whole boost; its end must
    // bring back the prompt and send the staff off.
    OpenMap().UserMap().ServerData().BoostTimers[trade.Boost().Id] = 1;
    EXPECT_TRUE(game->WaitUntil([&] { return prompt->GetObject().IsActiveSelf(); }, 15));
    EXPECT_FALSE(staff->IsActive());

    // Owning the pack must bring the staff back although the boost has run out.
    settings.SetBought(trade.Pack);
    EXPECT_TRUE(game->WaitUntil([&] { return staff->IsActive(); }, 2));
}

TEST_P(Breakdown, IsFinishedWhenTheStaffBoostRunsOutMidRepair)
{
    UserSettings& settings = Game::User().Settings();
    settings.SetIsFirst(trade.FirstBreakdown, false);
    settings.SetPrompted(trade.Pack);
    ASSERT_TRUE(WaitForBreakdown());
    const auto staff = OpenMap().BoostersSpawner().RepairStaff(trade.Kind);
    const auto prompt = OpenMap().BoostersSpawner().OnMap(trade.Boost());
    game->Wait(5);
    game->Walk(prompt->Position());
    game->TapWhenShown("BuyMoney2");
    // The boost has to end with the progress strictly between 0 and 1. At 0 no work would be under
    // way, and at 1 there would be nothing left to finish.
    ASSERT_TRUE(game->WaitUntil([&] { return machine.BreakdownLoaderProgress() > 0; }, 15));
    ASSERT_LT(machine.BreakdownLoaderProgress(), 1);

    // What the spawner does on the second in which the boost is found gone.
    OpenMap().UserMap().ServerData().BoostTimers[trade.Boost().Id] = 0;
    staff->DeactivateReward();
    EXPECT_FALSE(machine.HasBreakdown());
    // The repair is completed at once, and its progress must not linger for the next breakdown.
    EXPECT_EQ(machine.BreakdownLoaderProgress(), 0);
    game.Dismiss(GetParam().PackWindow);
    const auto start = OpenMap().BoostersSpawner().StaffPoint(trade.Kind)->Get<MapObjectStayPoint>();
    EXPECT_TRUE(game->WaitUntil([&] { return staff->StayPoint() == start && prompt->GetObject().IsActiveSelf(); }, 15));
}

INSTANTIATE_TEST_SUITE_P(
    Machines, Breakdown,
    testing::Values(Machine{"Toilet", NavigationObjectType::Toilet, "PlumberPackWindow"},
                    Machine{"WaterCooler", NavigationObjectType::WaterCooler, "RobotPackWindow"},
                    Machine{"SnackMachine", NavigationObjectType::SnackMachine, "SnackEmployeePackWindow"},
                    Machine{"ClimateSystem", NavigationObjectType::ClimateSystem, "ClimateEmployeePackWindow"}),
    testing::PrintToStringParamName());

TEST(Machine, IsReleasedWhenItsVisitorVanishes)
{
    SavedGame game(ShopWith("Toilet"));
    auto& toilet = Find<MapObjectWithCashAbstract>("Toilet");
    ASSERT_TRUE(game->WaitUntil([&] { return toilet.IsLocked(); }, 90));
    // The visitor is destroyed while holding the toilet, so it never leaves in the usual way. The
    // lock must still go, no fee may be booked, and the next visitor must pay the usual 7.
    toilet.ServeCustomerStayPoint().CharacterOnPoint()->Dispose();
    EXPECT_TRUE(game->WaitUntil([&] { return !toilet.IsLocked(); }, 2.1f));
    EXPECT_EQ(Record("Toilet").Money, 0);
    EXPECT_TRUE(game->WaitUntil([] { return Record("Toilet").Money == 7; }, 60));
}

TEST(Machine, ChargesTheFeeOfItsLevelsFirstSkinWhicheverWasChosen)
{
    // The workshop's toilet has a dearer second skin.
    Save save = ShopWith("Toilet");
    // The capture copies the old Prepare before the new one is assigned. Calling save.Prepare from
    // inside instead would not reach the old function. SavedGame runs this before the map starts,
    // so the skin is in the record by then.
    save.Prepare = [prepare = save.Prepare](Settings& settings) {
        prepare(settings);
        Record("Toilet").Skin = 1;
    };
    SavedGame game(save);
    ASSERT_TRUE(game->WaitUntil([] { return Record("Toilet").Money > 0; }, 90));
    EXPECT_EQ(Record("Toilet").Money, 7);
}

TEST(Climate, SlowsBotsOnceAndThePlayerTwice)
{
    SavedGame game(ShopWith("ClimateSystem"));
    Game::User().Settings().SetIsFirst(FirstEvent::BreakdownClimateSystem, false);
    // The short push first brings the player up to speed, then the distance over ten steered
    // frames is measured. Only the ratio of two such distances is used, so the frame length
    // cancels out.
    const auto pace = [&] {
        game->Stick({1, 0}, 0.1f);
        const Vec3 from = OpenMap().Player()->Position();
        for (int frame = 0; frame < 10; ++frame)
            game->Steer({1, 0});
        game->LetGo();
        return glm::distance(from, OpenMap().Player()->Position());
    };
    const float normal = pace();
    const Bot& porter = OpenMap().Porters.front()->Character();

    ASSERT_TRUE(game->WaitUntil([] { return OpenMap().ClimateController().IsInSlowMotion(); }));
    // The player is slowed twice, 0.7 * 0.7 = 0.49, and the tolerance still shuts out a single
    // 0.7. Bots get the factor once.
    EXPECT_NEAR(pace() / normal, 0.49, 0.06);
    EXPECT_FLOAT_EQ(porter.NavigationAgent().Speed(), porter.Speed() * 0.7f);
    EXPECT_TRUE(porter.Bubble()->GetObject().IsActiveSelf());

    // A porter hired during the slowdown has missed its start, yet must come in with the same
    // factor and bubble.
    OpenMap().UserMap().Upgrades().Upgrade(MapData::HR_UPGRADES, MapData::EMPLOYEE, PriceType::FREE);
    OpenMap().UpdateUpgrades(true);
    game->Frames(2);
    const Bot& hired = OpenMap().Porters.at(1)->Character();
    EXPECT_FLOAT_EQ(hired.CurrentSpeedMultiplier(), 0.7f);
    EXPECT_TRUE(hired.Bubble()->GetObject().IsActiveSelf());

    Find<Repairable>("ClimateSystem").OnFixBreakdown();
    // An exact comparison: the full speed has to come back without any rounding left over from the
    // factor.
    EXPECT_EQ(porter.NavigationAgent().Speed(), porter.Speed());
    EXPECT_FALSE(porter.Bubble()->GetObject().IsActiveSelf());
}

TEST(Visits, StartWithTheFirstPorterAndTakeTheMachinesInTurn)
{
    SavedGame game({.Bought = {"CashierCrew", "Toilet", "SnackMachine"}});
    PostPurchaseActionController& visits = OpenMap().PostPurchaseActionController();
    EXPECT_FALSE(visits.IsStarted());
    OpenMap().UserMap().Upgrades().Upgrade(MapData::HR_UPGRADES, MapData::EMPLOYEE, PriceType::FREE);
    // No frame runs between the upgrade and this check, so hiring must start the visits directly.
    EXPECT_TRUE(visits.IsStarted());

    // Each call moves on by one, and after the last machine the turn goes back to the first.
    for (const char* expected : {"Toilet", "SnackMachine", "Toilet"})
        EXPECT_EQ(visits.GetNextAction()->Name(), expected);
}

TEST(Visits, StaffGoOnlyWhenAColleagueStaysAndComeBackToWork)
{
    SavedGame game({.Bought = {"Desk", "Desk2", "CashierCrew", "CashierCrew2", "Toilet"}, .Porters = 2});
    PostPurchaseActionController& visits = OpenMap().PostPurchaseActionController();
    const auto staffedDesks = [] {
        return std::ranges::count_if(OpenMap().GetMapObjects<MapObjectCashbox>(), &MapObjectCashbox::IsWorking);
    };
    const auto workingPorters = [] { return std::ranges::count_if(OpenMap().Porters, &BotComponentPorter::IsWorking); };
    ASSERT_TRUE(game->WaitUntil([&] { return staffedDesks() == 2; }));

    for (const bool cashier : {true, false})
    {
        // The chances make the first round send cashiers only and the second porters only. Two
        // purchases follow in each, but with two on duty only the first may send someone, as the
        // second would leave nobody: 2 - 1 = 1.
        visits.WithMinMax(0, 0).WithChances(cashier ? 1 : 0, cashier ? 0 : 1, 0).ScheduleNext();
        visits.CutomerCompletePurchase();
        visits.CutomerCompletePurchase();
    }
    EXPECT_EQ(staffedDesks(), 1);
    EXPECT_EQ(workingPorters(), 1);
    EXPECT_TRUE(game->WaitUntil([&] { return staffedDesks() == 2 && workingPorters() == 2; }, 40));
    // One cashier and one porter went, each paying 7.
    EXPECT_EQ(Record("Toilet").Money, 14);
}

}

}
