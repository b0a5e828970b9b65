/*
 * These tests check the money that comes without serving anyone: the foyer's bonus pile, the
 * reward for time away, and the passive income kept in local progress. They move time with Away
 * and with restarts after a given number of seconds, then compare the balance with whole minutes
 * times the shop's rate. Stored rewards are read from the user's settings, while shop progress and
 * the bonus marks lie in the device's preferences. A restart or a door replaces the map, so
 * objects on it are looked up again afterwards.
 */
#include "engine/base/Time.h"
#include "gameplay/SavedGame.h"
#include "gameplay/map/ShopConfig.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "platform/storage/Preferences.h"

#include <string>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

constexpr const char* REWARD_WINDOW = "IncreaseOfflineRewardWindow";

// Income for one minute away; the tests multiply it by whole minutes.
int Rate(int location)
{
    return Game::Static().OfflineRewards.GetIncome(location, 0);
}

int Stored(int location)
{
    return Game::User().Settings().GetOfflineReward(location);
}

/// Gives what the claim has brought.
int Claim(SavedGame& game)
{
    // Taking the difference leaves out money that was there before the claim, such as passive
    // income already paid at the start.
    const int before = game->Money1();
    game->TapWhenShown("Claim");
    game->Wait(4);
    return game->Money1() - before;
}

constexpr const char* BONUS_PILE = "FoyerShop2Bonus";

/// The foyer of a player who has finished the first shop, so that the door to the second pays its bonus.
Save FinishedFirstShop()
{
    return {.Location = FOYER_LOCATION, .Prepare = [](Settings&) {
                BuyAll(TUTORIAL_LOCATION);
                Game::User().Maps().Data().CompleteMap(TUTORIAL_LOCATION);
            }};
}

// Looked up by name at each call, since a reference kept across a restart or a door would point
// into a map that is gone.
MapObjectMoneyContainer& BonusPile()
{
    return Find<MapObjectMoneyContainer>(BONUS_PILE);
}

/// Gives what the way there and back picked up from the piles of the first shop.
int WalkToTheFirstShopAndBack(SavedGame& game)
{
    // The first shop's own piles may pay on the way. The caller subtracts this sum, so that only
    // the bonus is compared.
    const int before = game->Money1();
    game->Walk("Door1");
    EXPECT_TRUE(game->WaitUntil(
        [&] {
            // Tried again on each check, because the button may not be there yet when the walk
            // ends.
            game->TryTap("Enter");
            return game->Location() == TUTORIAL_LOCATION;
        },
        10));
    game->Walk("Exit");
    EXPECT_TRUE(game->WaitUntil([&] { return game->Location() == FOYER_LOCATION; }, 10));
    return game->Money1() - before;
}

TEST(FoyerBonus, ReachesThePlayerOnceWhateverBreaksOffItsCollection)
{
    struct Moment
    {
        const char* Name;
        std::function<void(SavedGame&)> Reach;
    };
    // One second longer than the save interval, so a save falls due within the wait.
    const auto save = [](SavedGame& game) { game->Wait(static_cast<float>(Game::Settings().SaveDuration) + 1); };
    const auto collect = [](SavedGame& game) { game.StandAt(BONUS_PILE, 1); };
    // Steps onto the pile until it has given some, and back.
    const auto collectPart = [](SavedGame& game) {
        const std::int64_t full = BonusPile().Amount();
        const Vec3 start = OpenMap().Player()->Position();
        const Vec3 place = Driver::PlaceToUse(BonusPile().GetObject());
        // Stops at the first frame in which the pile shrinks, while part of it is still there; 600
        // frames bound the attempt.
        for (int frame = 0; frame < 600 && BonusPile().Amount() == full; ++frame)
            game->StepTowards(place);
        game->Walk(start);
        // In a lambda these assertions leave only the lambda: the failure is recorded, but the
        // calling test goes on.
        ASSERT_GT(BonusPile().Amount(), 0);
        ASSERT_LT(BonusPile().Amount(), full);
    };
    const std::vector<Moment> moments{
        {"just granted", [](SavedGame&) {}},
        {"granted and saved", save},
        {"partly collected", collectPart},
        {"partly collected and saved",
         [=](SavedGame& game) {
             collectPart(game);
             save(game);
         }},
        {"collected", collect},
        {"collected and saved",
         [=](SavedGame& game) {
             collect(game);
             save(game);
         }},
    };

    // Six moments, each ended by a kill and by leaving through the door, make twelve games.
    for (const Moment& moment : moments)
        for (const bool kill : {true, false})
        {
            SCOPED_TRACE(fmt::format("{}, then {}", moment.Name, kill ? "killed" : "left"));
            SavedGame game(FinishedFirstShop());
            const int bonus = Game::Settings().ShopSupplyMoney1(TUTORIAL_LOCATION);
            ASSERT_GT(bonus, 0);
            ASSERT_EQ(BonusPile().Amount(), bonus);

            moment.Reach(game);
            int pickedUp = 0;
            if (kill)
                game.Restart({.Kill = true});
            else
                pickedUp = WalkToTheFirstShopAndBack(game);
            collect(game);
            // With a bonus of 100, 30 taken before leaving, 12 picked up in the shop and 70 taken
            // now, the balance is 112, and 112 - 12 is 100. After a kill the total must be the
            // same, whether the earlier part was kept or lost.
            EXPECT_EQ(game->Money1() - pickedUp, bonus);
            EXPECT_EQ(BonusPile().Amount(), 0);
        }
}

TEST(FoyerBonus, IsNotPaidAgainWhereTheDeviceHasCountedIt)
{
    Save save = FinishedFirstShop();
    // Copies the old Prepare before it is replaced. The mark carries the number of the shop behind
    // the door, 2, not of the finished one.
    save.Prepare = [finish = save.Prepare](Settings& settings) {
        finish(settings);
        Preferences::Get().SetInt("BonusAdded/2", 1);
    };
    SavedGame game(save);
    EXPECT_EQ(BonusPile().Amount(), 0);
}

TEST(OfflineReward, ARestartPaysThisShopAndStoresForTheOthersUpToTheCap)
{
    SavedGame game({});
    game->Wait(11);
    game.Restart({.AfterSeconds = 10 * 60});
    // Ten minutes away less the first two, which do not count.
    EXPECT_EQ(game->Money1(), 8) << "the passive income";
    EXPECT_EQ(Claim(game), 10 * Rate(WORKSHOP));
    EXPECT_EQ(Stored(WORKSHOP), 0);
    EXPECT_EQ(Stored(5), 10 * Rate(5));

    // The negative time puts the clock an hour before the last session.
    game.Restart({.AfterSeconds = -3600});
    EXPECT_FALSE(game->Shows(REWARD_WINDOW));
    EXPECT_EQ(Stored(5), 10 * Rate(5)) << "a clock set back takes nothing";

    // That is 10,512,000 minutes, so the cap decides. Shop 5 already holds ten minutes' worth, and
    // the total must still end at the cap, not above it.
    game.Restart({.AfterSeconds = std::int64_t{20} * 365 * 86400});
    EXPECT_EQ(Stored(5), Game::Settings().OfflineRewardMaxTimeMinutes() * Rate(5));
}

TEST(OfflineReward, APauseOfAMinuteOffersItTogetherWithWhatIsStored)
{
    SavedGame game({});
    // With the two seconds of play a full minute has passed, but only the 58 seconds away count,
    // and they are too few.
    game->Away(58);
    game->Wait(2);
    EXPECT_FALSE(game->Shows(REWARD_WINDOW));

    Game::User().Settings().IncrementOfflineReward(WORKSHOP, 50, 1000);
    // 125 seconds are two whole minutes; the five left over pay nothing. The 50 stored above joins
    // the same claim.
    game->Away(125);
    EXPECT_EQ(Claim(game), 50 + 2 * Rate(WORKSHOP));
    EXPECT_EQ(Stored(1), 0);
}

TEST(OfflineReward, APauseThatEndsInAReloadIsOfferedAfterIt)
{
    // The pause below lasts 605 seconds, over this limit of 300, so coming back reloads the map.
    SavedGame game({.Prepare = [](Settings& settings) { settings.INACTIVE_RELOAD_MENU = 300; }});
    const Ref<MapBase> before = OpenMap();
    game->Away(10 * 60 + 5);
    // The old map's Ref must be empty as well, or a window shown before the reload would pass.
    ASSERT_TRUE(game->WaitUntil([&] { return !before && game->Shows(REWARD_WINDOW); }));
    EXPECT_EQ(Claim(game), 10 * Rate(WORKSHOP));
}

TEST(OfflineReward, APauseInTheFoyerStoresForEveryShop)
{
    SavedGame game({.Location = FOYER_LOCATION});
    // Three whole minutes and five seconds. With no shop open there is nothing to claim on the
    // spot, so each shop's share is stored.
    game->Away(185);
    game->Wait(2);
    EXPECT_FALSE(game->Shows(REWARD_WINDOW));
    EXPECT_EQ(Stored(1), 3 * Rate(1));
    EXPECT_EQ(Stored(4), 3 * Rate(4));
    EXPECT_EQ(Stored(FOYER_LOCATION), 0);
}

TEST(LocalProgress, PassiveIncomeCountsMinutesFromTheThirdUpToTheLimit)
{
    TestGame game({.Until = StartUntil::Loaded, .UtcOffset = 3 * 3600});
    // 600 seconds are ten minutes, and without the first two they give 8. Three hours would give
    // 178 but stop at 58. The negative entry is a stamp in the future and gives 0.
    for (const auto& [seconds, income] : {std::pair{-600, 0}, {119, 0}, {120, 0}, {600, 8}, {3 * 3600, 58}})
    {
        IncomeData stamp;
        stamp.AddStamp();
        stamp.Last -= seconds;
        // Goes through text and back under a UTC offset of three hours, so a mix-up of local time
        // and UTC would show in the minutes.
        EXPECT_EQ(FromJsonText<IncomeData>(ToJsonText(stamp)).GetMinutes(), income) << seconds;
    }
    const auto stored = FromJsonText<IncomeData>(R"({"shop": 2, "last": "2025-06-15T18:06:40.1234567"})");
    EXPECT_EQ(ToJsonText(stored), R"({"shop":2,"last":"2025-06-15T18:06:40"})");
}

TEST(LocalProgress, WhatCannotBeUsedLeadsToTheFirstShop)
{
    TestGame game({.Until = StartUntil::Loaded});
    ShopConfig& config = Game::ShopConfig();
    // The location just past the last shop: MaxLocation includes it, yet progress that names it as
    // current falls back to shop 1.
    const int announced = ShopCount() + 1;
    EXPECT_EQ(config.MaxLocation(), announced);

    struct Case
    {
        std::string Text;
        int Current;
        bool HasSecondShop;
    };
    // An unusable current shop costs only the position, and shop 2 stays owned. An unreadable date
    // or text cut short discards the whole record, shop 2 included.
    for (const Case& each : {Case{R"({"stores": [1, 2], "current": 2, "income": []})", 2, true},
                             Case{fmt::format(R"({{"stores": [1, 2], "current": {}}})", announced), 1, true},
                             Case{R"({"stores": [1, 2], "current": 2, "income": [{"last": "never"}]})", 1, false},
                             Case{"{\"stores\": [1, 2", 1, false}})
    {
        // Must come before the new text is stored, because clearing also removes that key.
        config.ClearProgress();
        Preferences::Get().SetString("UserProgress", each.Text);
        EXPECT_EQ(config.CurrentLocation(), each.Current) << each.Text;
        EXPECT_EQ(config.AvailableStore(2), each.HasSecondShop) << each.Text;
        EXPECT_TRUE(config.AvailableStore(1));
    }

    // The bonus mark has a key of its own, apart from the progress text, and clearing has to drop
    // both.
    Preferences::Get().SetInt("BonusAdded/3", 1);
    config.ClearProgress();
    EXPECT_FALSE(config.IsBonusAdded(3));
    EXPECT_FALSE(Preferences::Get().HasKey("UserProgress"));
}

TEST(LocalProgress, TheFoyerEarnsNoPassiveIncome)
{
    SavedGame game({.Location = FOYER_LOCATION});
    game->Wait(11);
    // The same absence pays 8 and offers a reward when it starts from a shop.
    game.Restart({.AfterSeconds = 10 * 60});
    EXPECT_EQ(game->Money1(), 0);
    EXPECT_FALSE(game->Shows(REWARD_WINDOW));
}

}

}
