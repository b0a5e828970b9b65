#include "engine/base/Time.h"
#include "gameplay/SavedGame.h"
#include "gameplay/map/ShopConfig.h"
#include "platform/storage/Preferences.h"

#include <string>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

constexpr const char* REWARD_WINDOW = "IncreaseOfflineRewardWindow";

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
    const int before = game->Money1();
    game->TapWhenShown("Claim");
    game->Wait(4);
    return game->Money1() - before;
}

TEST(OfflineReward, ARestartPaysThisShopAndStoresForTheOthersUpToTheCap)
{
    SavedGame game({});
    game->Wait(11);
    game.Restart({.AfterSeconds = 10 * 60});
    EXPECT_EQ(game->Money1(), 8) << "the passive income";
    EXPECT_EQ(Claim(game), 10 * Rate(WORKSHOP));
    EXPECT_EQ(Stored(WORKSHOP), 0);
    EXPECT_EQ(Stored(5), 10 * Rate(5));

    game.Restart({.AfterSeconds = -3600});
    EXPECT_FALSE(game->Shows(REWARD_WINDOW));
    EXPECT_EQ(Stored(5), 10 * Rate(5)) << "a clock set back takes nothing";

    game.Restart({.AfterSeconds = std::int64_t{20} * 365 * 86400});
    EXPECT_EQ(Stored(5), Game::Settings().OfflineRewardMaxTimeMinutes() * Rate(5));
}

TEST(OfflineReward, APauseOfAMinuteOffersItTogetherWithWhatIsStored)
{
    SavedGame game({});
    game->Away(58);
    game->Wait(2);
    EXPECT_FALSE(game->Shows(REWARD_WINDOW));

    Game::User().Settings().IncrementOfflineReward(WORKSHOP, 50, 1000);
    game->Away(125);
    EXPECT_EQ(Claim(game), 50 + 2 * Rate(WORKSHOP));
    EXPECT_EQ(Stored(1), 0);
}

TEST(OfflineReward, APauseThatEndsInAReloadIsOfferedAfterIt)
{
    SavedGame game({.Prepare = [](Settings& settings) { settings.INACTIVE_RELOAD_MENU = 300; }});
    const Ref<MapBase> before = OpenMap();
    game->Away(10 * 60 + 5);
    ASSERT_TRUE(game->WaitUntil([&] { return !before && game->Shows(REWARD_WINDOW); }));
    EXPECT_EQ(Claim(game), 10 * Rate(WORKSHOP));
}

TEST(OfflineReward, APauseInTheFoyerStoresForEveryShop)
{
    SavedGame game({.Location = FOYER_LOCATION});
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
    for (const auto& [seconds, income] : {std::pair{-600, 0}, {119, 0}, {120, 0}, {600, 8}, {3 * 3600, 58}})
    {
        IncomeData stamp;
        stamp.AddStamp();
        stamp.Last -= seconds;
        EXPECT_EQ(FromJsonText<IncomeData>(ToJsonText(stamp)).GetMinutes(), income) << seconds;
    }
    const auto stored = FromJsonText<IncomeData>(R"({"shop": 2, "last": "2025-06-15T18:06:40.1234567"})");
    EXPECT_EQ(ToJsonText(stored), R"({"shop":2,"last":"2025-06-15T18:06:40"})");
}

TEST(LocalProgress, WhatCannotBeUsedLeadsToTheFirstShop)
{
    TestGame game({.Until = StartUntil::Loaded});
    ShopConfig& config = Game::ShopConfig();
    const int announced = ShopCount() + 1;
    EXPECT_EQ(config.MaxLocation(), announced);

    struct Case
    {
        std::string Text;
        int Current;
        bool HasSecondShop;
    };
    for (const Case& each : {Case{R"({"stores": [1, 2], "current": 2, "income": []})", 2, true},
                             Case{fmt::format(R"({{"stores": [1, 2], "current": {}}})", announced), 1, true},
                             Case{R"({"stores": [1, 2], "current": 2, "income": [{"last": "never"}]})", 1, false},
                             Case{"{\"stores\": [1, 2", 1, false}})
    {
        config.ClearProgress();
        Preferences::Get().SetString("UserProgress", each.Text);
        EXPECT_EQ(config.CurrentLocation(), each.Current) << each.Text;
        EXPECT_EQ(config.AvailableStore(2), each.HasSecondShop) << each.Text;
        EXPECT_TRUE(config.AvailableStore(1));
    }

    config.SetBonusAdded(3);
    config.ClearProgress();
    EXPECT_FALSE(config.IsBonusAdded(3));
    EXPECT_FALSE(Preferences::Get().HasKey("UserProgress"));
}

TEST(LocalProgress, TheFoyerEarnsNoPassiveIncome)
{
    SavedGame game({.Location = FOYER_LOCATION});
    game->Wait(11);
    game.Restart({.AfterSeconds = 10 * 60});
    EXPECT_EQ(game->Money1(), 0);
    EXPECT_FALSE(game->Shows(REWARD_WINDOW));
}

}

}
