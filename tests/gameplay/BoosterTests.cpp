/*
 * These tests start a saved game with boost timings cut to seconds, then play the offers as a
 * player would: wait for the pickup, walk onto it, and buy in the window that opens. Most start
 * from WithEarly, which builds the save, and OpenOffer, which brings the player to an open window.
 * Others drive the map's spawner directly to check which row of the offer tables comes next.
 * Static data and settings are changed in place through const_cast, so such a change holds for
 * whatever reads the same record afterwards.
 */
#include "gameplay/SavedGame.h"
#include "gameplay/characters/BotComponentPremiumVisitor.h"
#include "gameplay/map/MapBoostersSpawner.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "gameplay/mapobjects/machines/RepairTrade.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/ads/UserAdType.h"

namespace tillwave
{

namespace
{

/// Lets the boost come after two seconds, stay for `lifetime` and run for no more than twenty.
Save WithEarly(std::string_view code, int lifetime)
{
    // The lambda copies the view in `code`, not its text, so the text has to outlive the Save; the
    // Item constants passed here do.
    return {.Bought = {"Vip", "CashierCrew"}, .Porters = 1, .Gems = 10, .Prepare = [code, lifetime](Settings&) {
                auto& item = const_cast<Item&>(*Game::Static().Items.Get(code));
                item.SpawnTime = 2;
                item.LifeTime = lifetime;
                item.RegSpawnTime = 0;
                // A boost of 300 becomes 20, while one of 15 stays 15. EveryBooster relies on this
                // when it waits 21 seconds for the end.
                item.Value = std::min(item.Value, 20);

                UserSettings& settings = Game::User().Settings();
                settings.SetIsFirst(FirstEvent::SpawnPremiumVisitor, false);
                // Only the trade whose boost is under test counts as prompted. For a code that
                // belongs to no trade, all of them are set to false.
                for (const RepairTrade& trade : RepairTrade::All())
                {
                    settings.SetIsFirst(trade.FirstSpawn, false);
                    settings.SetPrompted(trade.Pack, trade.BoostCode == code);
                }
            }};
}

Ref<MapObjectBoost> Offer(std::string_view code)
{
    return OpenMap().BoostersSpawner().OnMap(*Game::Static().Items.Get(code));
}

// Being on the map is not enough: the pickup's object must be active too before the player sets
// out. The window then has one second to open. The returned Ref turns empty once the pickup is
// gone, which callers use to notice its end.
Ref<MapObjectBoost> OpenOffer(SavedGame& game, std::string_view code)
{
    game->WaitUntil([&] { return Offer(code) && Offer(code)->GetObject().IsActiveSelf(); });
    const Ref<MapObjectBoost> offer = Offer(code);
    game->Walk(offer->Position());
    EXPECT_TRUE(game->WaitUntil([&] { return !game->Windows().empty(); }, 1));
    return offer;
}

struct EveryBooster : testing::TestWithParam<std::tuple<std::string_view, std::string_view>>
{
};

TEST_P(EveryBooster, TakesEffectAndRunsOut)
{
    const auto [code, button] = GetParam();
    SavedGame game(WithEarly(code, 60));
    const Item& boost = *Game::Static().Items.Get(code);
    const ShopItem& offer = *OpenOffer(game, code)->Money2ShopItem();
    game->TapWhenShown(button);

    // Each kind shows its effect differently: money is credited at once to a balance that starts
    // at zero, the visitor drops pieces into the scene, and the others run a timer.
    const auto isInEffect = [&] {
        if (boost.ModelId == Item::BOOST_MONEY)
            return game->Money1() == offer.Count;
        if (boost.ModelId == Item::BOOST_PREMIUM_VISITOR)
            return static_cast<bool>(Scene::FindFirst<IssuerProduct>());
        return OpenMap().BoostTimeLeft(boost) > 0;
    };
    ASSERT_TRUE(game->WaitUntil(isInEffect));
    // The save starts with 10 gems. An offer priced at 3 leaves 7 when bought, and an advert
    // leaves all 10.
    EXPECT_EQ(game->Money2(), button == "BuyAdvert" ? 10 : 10 - offer.Price().Count);
    EXPECT_TRUE(game->WaitUntil([&] { return OpenMap().BoostTimeLeft(boost) == 0; }, 21));
}

// Eight boosts times two ways to pay give sixteen runs, each in its own game.
INSTANTIATE_TEST_SUITE_P(BothWays, EveryBooster,
                         testing::Combine(testing::Values(Item::BOOST_CLEANER, Item::BOOST_SPEED, Item::BOOST_MONEY,
                                                          Item::BOOST_PREMIUM_VISITOR, Item::BOOST_PLUMBER,
                                                          Item::BOOST_ROBOT, Item::BOOST_SNACK_EMPLOYEE,
                                                          Item::BOOST_CLIMATE_EMPLOYEE),
                                          testing::Values("BuyMoney2", "BuyAdvert")));

TEST(Booster, SpeedLastsForItsTimeAndNoPickupComesMeanwhile)
{
    SavedGame game(WithEarly(Item::BOOST_SPEED, 30));
    const Item& boost = *Game::Static().Items.BoostSpeed();
    const Player& player = *OpenMap().Player();
    const float normal = player.Speed();

    const auto pickup = OpenOffer(game, Item::BOOST_SPEED);
    game->TapWhenShown("BuyMoney2");
    game->Wait(5);
    // Five seconds are well over the spawn time of two, so a pickup that ignored the running boost
    // would be back by now.
    EXPECT_FALSE(pickup);
    EXPECT_FALSE(Offer(Item::BOOST_SPEED));
    // The boosted speed is capped: 3 becomes 5.7, but 4 would become 7.6 and is held at 7.
    EXPECT_FLOAT_EQ(player.Speed(), std::min(7.f, normal * 1.9f));
    EXPECT_NEAR(OpenMap().BoostTimeLeft(boost), boost.Value - 5, 1);

    // Cuts the remaining time to one second instead of waiting it out; 1.1 seconds then cover the
    // end of the boost.
    OpenMap().UserMap().ServerData().BoostTimers[boost.Id] = 1;
    game->Wait(1.1f);
    EXPECT_EQ(player.Speed(), normal);
    EXPECT_TRUE(Offer(Item::BOOST_SPEED));
}

TEST(Booster, DoesNotComeWhereItHasNothingToDo)
{
    struct Case
    {
        std::string_view Code;
        std::string_view Why;
        bool VipRoom;
        // Runs after the shared early settings, so what it sets is not overwritten by them.
        std::function<void()> Prepare;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {Item::BOOST_CLEANER, "no VIP room is built", false, nothing},
        {Item::BOOST_CLEANER, "the cleaner pack is owned", true,
         [] { Game::User().Settings().SetBought(Pack::Cleaner); }},
        {Item::BOOST_SPEED, "the VIP pack is owned", true, [] { Game::User().Settings().SetBought(Pack::Vip); }},
        {Item::BOOST_PREMIUM_VISITOR, "the player is too new", true,
         [] { const_cast<Item&>(*Game::Static().Items.BoostPremiumVisitor()).RegSpawnTime = 100000; }},
    };
    for (const auto& [code, why, vipRoom, prepare] : cases)
    {
        SCOPED_TRACE(std::string(code) + ": " + std::string(why));
        Save save = WithEarly(code, 60);
        if (!vipRoom)
            std::erase(save.Bought, "Vip");
        // The init capture copies the old Prepare before the assignment replaces it. `early` must
        // run first: it sets RegSpawnTime to 0, which would undo the 100000 of the last case.
        save.Prepare = [early = save.Prepare, prepare](Settings& settings) {
            early(settings);
            prepare();
        };
        SavedGame game(save);
        // Three times the spawn time of two seconds, so an absent pickup was held back and is not
        // merely late.
        game->Wait(6);
        EXPECT_FALSE(Offer(code));
        EXPECT_FALSE(Scene::FindFirst<BotComponentPremiumVisitor>());
    }
}

TEST(Booster, OpensOnceForEachStayAndNotInPassing)
{
    SavedGame game(WithEarly(Item::BOOST_SPEED, 60));
    const Vec3 place = OpenOffer(game, Item::BOOST_SPEED)->Position();
    game.Dismiss("BoostBuySpeedupWindow");
    game->Wait(1);
    // The player still stands on the pickup, and a dismissed window must not reopen during the
    // same stay.
    EXPECT_THAT(game->Windows(), testing::IsEmpty());

    // The first walk leaves the pickup, the second crosses it from one side to the other without
    // stopping.
    game->Walk(place + FORWARD * 2.f);
    game->Walk(place - FORWARD * 2.f);
    EXPECT_THAT(game->Windows(), testing::IsEmpty());
    OpenOffer(game, Item::BOOST_SPEED);
}

TEST(Booster, MoneyBoughtAfterThePickupHasGoneIsPaidAndTheOfferMovesOnOnce)
{
    SavedGame game(WithEarly(Item::BOOST_MONEY, 10));
    const auto pickup = OpenOffer(game, Item::BOOST_MONEY);
    // Copied now, because the pickup is gone by the time the amount is compared.
    const int amount = pickup->Money2ShopItem()->Count;
    ASSERT_TRUE(game->WaitUntil([&] { return !pickup; }));

    game->Tap("BuyMoney2");
    game->Wait(4);
    EXPECT_EQ(game->Money1(), amount);
    // The index moves one step in all, although the window was opened, the pickup left and the
    // purchase came later.
    EXPECT_EQ(OpenMap().UserMap().ServerData().BoostMoneyIndex, 1);
    EXPECT_GT(Offer(Item::BOOST_MONEY)->Money2ShopItem()->Count, amount);
}

TEST(Booster, BothTablesAreReadAtTheFurtherPositionAndAnEmptyOneOffersNothing)
{
    SavedGame game({.Prepare = [](Settings& settings) { settings.PremiumVisitorList[WORKSHOP - 1].resize(2); }});
    MapBoostersSpawner& spawner = OpenMap().BoostersSpawner();
    const Item& money = *Game::Static().Items.BoostMoney();
    auto& table = const_cast<Settings&>(Game::Settings()).MoneyPocketList[WORKSHOP - 1];
    // The visitor's index is far ahead of the money index, and its list was cut to two rows. The
    // money offer is therefore expected from row 1, not from row 0.
    OpenMap().UserMap().ServerData().BoostPremiumVisitorIndex = 7;

    spawner.SpawnBoost(money);
    EXPECT_EQ(spawner.OnMap(money)->Money2ShopItem()->Id, table[1]["m2"]);

    // The first pickup has to go before the second spawn, or the last check would find it instead
    // of the empty table's result.
    spawner.OnBoostDispose(*spawner.OnMap(money), false);
    table.clear();
    spawner.SpawnBoost(money);
    EXPECT_FALSE(spawner.OnMap(money));
}

TEST(Booster, EachOpenedWindowMovesTheOfferOnUntilTheLastOne)
{
    SavedGame game({});
    MapBoostersSpawner& spawner = OpenMap().BoostersSpawner();
    const Item& money = *Game::Static().Items.BoostMoney();
    // A reference, so each check below reads the index as the spawner has just left it.
    const int& index = OpenMap().UserMap().ServerData().BoostMoneyIndex;
    const int last = static_cast<int>(Game::Settings().MoneyPocketList[WORKSHOP - 1].size()) - 1;
    ASSERT_GT(last, 0);

    const auto goes = [&](bool wasWindowOpened) {
        spawner.SpawnBoost(money);
        spawner.OnBoostDispose(*spawner.OnMap(money), wasWindowOpened);
    };
    goes(false);
    EXPECT_EQ(index, 0);
    // Goes one opening past the end: with `last` at 3, the openings 1, 2, 3, 4 expect 1, 2, 3, 3.
    for (int opened = 1; opened <= last + 1; ++opened)
    {
        goes(true);
        EXPECT_EQ(index, std::min(opened, last));
    }
}

TEST(PremiumVisitor, ThrowsWhatWasBoughtAlongItsWalk)
{
    SavedGame game(WithEarly(Item::BOOST_PREMIUM_VISITOR, 60));
    const ShopItem& offer = *OpenOffer(game, Item::BOOST_PREMIUM_VISITOR)->Money2ShopItem();
    const auto visitor = Scene::FindFirst<BotComponentPremiumVisitor>();
    // Keeps another visitor from coming after this one, so that the pieces counted below come from
    // a single walk.
    const_cast<Item&>(*Game::Static().Items.BoostPremiumVisitor()).RegSpawnTime = 100000;
    game->TapWhenShown("BuyMoney2");
    ASSERT_TRUE(game->WaitUntil([&] { return !visitor; }));

    // A piece that is not picked up fails the assertion and ends the test; without it the loop
    // would find the same piece forever.
    while (const auto piece = Scene::FindFirst<IssuerProduct>())
    {
        game->Walk(piece->Position());
        game->Frames(3);
        ASSERT_FALSE(piece);
    }
    EXPECT_EQ(game->Money1(), 4 * offer.Rate * offer.Weight);
}

TEST(PremiumVisitor, WaitsUntilTheAdvertOnScreenHasEnded)
{
    SavedGame game(WithEarly(Item::BOOST_PREMIUM_VISITOR, 60));
    AdvertisingController& adverts = Game::AdvertisingController();
    const int point = UserAdType::AD_BOOST_SPEED;
    ASSERT_TRUE(game->WaitUntil([&] { return adverts.IsBankPackAdvAvailable(point); }));
    // A visitor that came while the advert was getting ready is removed, so one found later must
    // have arrived after that.
    if (const auto visitor = Scene::FindFirst<BotComponentPremiumVisitor>())
        visitor->GetObject().Destroy();
    adverts.ShowAdPoint(point, {}, {});
    ASSERT_TRUE(adverts.IsAdShowing());

    game->WaitUntil([&] { return !adverts.IsAdShowing(); }, 30);
    EXPECT_FALSE(Scene::FindFirst<BotComponentPremiumVisitor>());
    EXPECT_TRUE(game->WaitUntil([] { return Scene::FindFirst<BotComponentPremiumVisitor>() != nullptr; }, 3));
}

TEST(PremiumVisitor, BoughtAfterItHasLeftCreditsWhatTheOfferShows)
{
    // Twelve seconds let the visitor leave while its window is still open.
    SavedGame game(WithEarly(Item::BOOST_PREMIUM_VISITOR, 12));
    const int amount = OpenOffer(game, Item::BOOST_PREMIUM_VISITOR)->Money2ShopItem()->Count;
    const auto visitor = Scene::FindFirst<BotComponentPremiumVisitor>();
    ASSERT_TRUE(game->WaitUntil([&] { return !visitor; }));

    game->Tap("BuyMoney2");
    game->Wait(4);
    EXPECT_EQ(game->Money1(), amount);
    // The restart shows that the credit was saved, and that loading does not pay it a second time.
    game.Restart();
    EXPECT_EQ(game->Money1(), amount);
}

}

}
