/*
 * Checks how money turns into levels: a buy point takes coins or gems into an object's record, and
 * a full payment raises the level once the object is free. If the level offers skins, the payment
 * waits for a choice in a window. The tests interrupt this path by a lock, a closed window or a
 * reload, and then check that what was paid is neither lost nor taken twice.
 */
#include "core/GameReloader.h"
#include "gameplay/SavedGame.h"
#include "gameplay/mapobjects/MapObjectBuyPoint.h"
#include "gameplay/mapobjects/goods/MapObjectStock.h"
#include "hud/MapUpgradeBubble.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

TEST(BuyPoint, TakesTheShareOfAPlayerWhoStandsStill)
{
    SavedGame game({.Money = 1000});
    // Crosses the buy point from one side to the other without stopping, which must cost nothing.
    game->Walk(Find("BuyStand").Position() + RIGHT * 2.f);
    game->Walk(Find("BuyStand").Position() - RIGHT * 2.f);
    EXPECT_EQ(game->Money1(), 1000);
    EXPECT_FALSE(IsShown("Stand"));

    game.StandAt("BuyStand", 0.45f);
    // Payment flows in portions of ten, and the frame in which it starts may shift, so three sums
    // are accepted. The whole price is 95, as the purse shows afterwards.
    EXPECT_THAT(Record("Stand").BuyMoney, testing::AnyOf(40, 50, 60));
    game->Wait(2);
    EXPECT_EQ(game->Money1(), 905);
    EXPECT_EQ(Record("Stand").LevelId, 1);
    EXPECT_TRUE(IsShown("Stand"));
    EXPECT_FALSE(IsShown("BuyStand"));
    EXPECT_FALSE(Find("Stand").IsLocked());
}

TEST(BuyPoint, OffersTheRestForGemsAndUpgradesABusyDeskOnceItIsFree)
{
    SavedGame game({.Bought = {"Desk"}, .Money = 3, .Gems = 5});
    Scene::FindObject("BuyDesk")->SetPosition({0, 0, 6});
    game.StandAt("BuyDesk", 0.5f);
    EXPECT_EQ(Record("Desk").BuyMoney, 3);
    ASSERT_TRUE(Scene::FindFirst<MapUpgradeBubble>());

    MapObjectBase& desk = Find("Desk");
    // Locks are counted: two locks need two unlocks, so the desk is still busy after the first
    // one.
    desk.Lock();
    desk.Lock();
    // The missing 47 of 50 cost two gems, taken at once. The level stays at 1 until the second
    // unlock below.
    Find<MapObjectBuyPoint>("BuyDesk").AddMoneyToUpgradeForce();
    desk.Unlock();
    game->Wait(1);
    EXPECT_EQ(game->Money2(), 3);
    EXPECT_EQ(Record("Desk").LevelId, 1);
    EXPECT_FALSE(Scene::FindFirst<MapUpgradeBubble>());

    desk.Unlock();
    game->Wait(1);
    EXPECT_EQ(Record("Desk").LevelId, 2);
}

TEST(BuyPoint, OffersGemsOnlyToAPlayerPastTheFirstStepWithoutMoneyAndLittleMissing)
{
    struct Case
    {
        int Step;
        int Money;
        int MostMissing;
        bool Offered;
    };
    // The next level of the desk costs 50.
    for (const Case& each : {Case{TutorController::TUTOR_STEP_BASE_OBJECTS, 0, 100, false},
                             Case{TutorController::TUTOR_STEP_SHOE_STORAGE_MOVE, 0, 100, true},
                             Case{TutorController::TUTOR_STEP_SHOE_STORAGE_MOVE, 3, 47, true},
                             Case{TutorController::TUTOR_STEP_SHOE_STORAGE_MOVE, 3, 46, false}})
    {
        // With 3 of 50 paid, 47 are missing: a limit of 47 still allows the offer and 46 does not.
        // In the first case the limit of 100 would allow it, but the step forbids it.
        SavedGame game(
            {.Step = each.Step, .Bought = {"Desk"}, .Money = each.Money, .Gems = 5, .Prepare = [&](Settings& settings) {
                 settings.MaxMoneyCountToForceUpgrade = each.MostMissing;
             }});
        Scene::FindObject("BuyDesk")->SetPosition({0, 0, 6});
        game.StandAt("BuyDesk", 0.5f);
        EXPECT_EQ(Scene::FindFirst<MapUpgradeBubble>() != nullptr, each.Offered)
            << each.Step << " with " << each.Money << " and at most " << each.MostMissing;
        // Showing the offer must not spend any gems.
        EXPECT_EQ(game->Money2(), 5);
    }
}

TEST(Upgrade, TakesTheFreeLevelsThatItUnlocks)
{
    // The money pays for one level only. HR ends at level 2 because the free one follows by
    // itself.
    SavedGame game({.Money = 10});
    game.StandAt("BuyHR", 4);
    EXPECT_EQ(Record("HR").LevelId, 2);
    EXPECT_TRUE(IsShown("Gift"));
    EXPECT_FALSE(Find("HR").IsLocked());
}

TEST(Upgrade, FinishesWhatWasPaidForWhenTheMapOpens)
{
    // The same two levels, but the payment is already in the record, so opening the map has to
    // complete both.
    SavedGame game({.Prepare = [](Settings&) { Record("HR").BuyMoney = 10; }});
    EXPECT_EQ(Record("HR").LevelId, 2);
    EXPECT_TRUE(IsShown("HR"));
    EXPECT_TRUE(IsShown("Gift"));
    EXPECT_FALSE(IsShown("BuyHR"));
}

struct SkinChoice : testing::Test
{
    // Pays for the storage's next level and stops at the skin window, where the level is still 1.
    // A failed ASSERT leaves only this method, and the calling test goes on.
    void Open(int gems)
    {
        game.emplace(Save{.Bought = {"Stand", "StorageHat"}, .Money = 100, .Gems = gems, .Prepare = [](Settings&) {
                              Record("Stand").Slots = {{0, 201}, {3, 201}};
                          }});
        game->StandAt("BuyStorageHat", 2);
        ASSERT_TRUE((*game)->Shows("CustomizeUpgradeWindow"));
        ASSERT_EQ(Record("StorageHat").LevelId, 1);
    }

    // Used after a choice or its default: the paid level must have arrived, with the skin stored
    // and the lock released.
    void ExpectUpgradedWithSkin(int skin)
    {
        (*game)->Wait(1.5f);
        EXPECT_EQ(Record("StorageHat").LevelId, 2);
        EXPECT_EQ(Record("StorageHat").Skin, skin);
        EXPECT_FALSE(Find("StorageHat").IsLocked());
    }

    // Empty until Open builds it, because each test starts with its own number of gems.
    std::optional<SavedGame> game;
};

TEST_F(SkinChoice, GemsBuyASkinAndTheStandsFollowTheirStorage)
{
    // The skin costs 3 gems, which leaves 1.
    Open(4);
    (*game)->Tap("BuyMoney2");
    ExpectUpgradedWithSkin(1);
    EXPECT_EQ((*game)->Money2(), 1);

    // The stand itself was not upgraded, yet it shows the slots of its storage's level and keeps
    // both hats through the change.
    const auto& slots = *Find<MapObjectStand>("Stand").Slots();
    EXPECT_EQ(slots.Name(), "Level2");
    EXPECT_EQ(slots.ProductSlotsCount(), 2);

    // The spent gems and the chosen skin must already be saved when the game is killed.
    game->Restart({.Kill = true});
    EXPECT_EQ((*game)->Money2(), 1);
    EXPECT_EQ(Record("StorageHat").Skin, 1);
}

TEST_F(SkinChoice, TooFewGemsOpenTheBankAndLeaveTheChoiceOpen)
{
    // One gem short of the price: nothing is spent, and the skin window can still be used after
    // the bank is closed.
    Open(2);
    (*game)->Tap("BuyMoney2");
    game->Dismiss("BankWindow");
    EXPECT_EQ(Record("StorageHat").LevelId, 1);

    (*game)->TapWhenShown("Free");
    ExpectUpgradedWithSkin(0);
    EXPECT_EQ((*game)->Money2(), 2);
}

TEST_F(SkinChoice, TheAdvertSkinIsGrantedAtOnce)
{
    Open(0);
    (*game)->TapWhenShown("BuyAdvert");
    ExpectUpgradedWithSkin(2);
}

TEST_F(SkinChoice, ClosingTheWindowTakesTheFreeSkin)
{
    Open(0);
    // The level is already paid for, so closing without a choice must still grant it, with skin 0.
    Game::Windows().CloseAllScreens();
    ExpectUpgradedWithSkin(0);
}

TEST_F(SkinChoice, AReloadLeavesThePaidLevelToTheNextMap)
{
    Open(0);
    // Reloads while the choice is open. The payment is kept, and the next map finishes it with the
    // free skin.
    GameReloader::Reload(false, true);
    (*game)->Wait(1);
    (*game)->Start();
    ExpectUpgradedWithSkin(0);
}

}

}
