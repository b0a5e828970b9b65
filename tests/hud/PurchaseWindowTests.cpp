/*
 * Tests the windows that sell boosts, upgrades and skins, from the press of a button to the
 * balance, the stored progress and the callback. The fixtures put money, levels and reward steps
 * in place before a window opens, then press its buttons and let the game settle. Some checks are
 * made on purpose before the settling, to catch what must not have happened yet. The last two
 * tests need no window and ask the card templates directly.
 */
#include "foundation/Settings.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "hud/HudTest.h"
#include "hud/windows/BoostBuyWindow.h"
#include "hud/windows/BoostProgressBar.h"
#include "hud/windows/CustomizationFactory.h"
#include "hud/windows/CustomizeUpgradeWindow.h"
#include "hud/windows/UpgradesWindow.h"
#include "player/UserMap.h"
#include "service/serverobjects/ServerMaps.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

using testing::ElementsAre;
using testing::Pair;

// Open has to run before Step or price is used, because it sets the boost they refer to. It leaves
// deliveries alone, so the count runs on over several windows in one test.
class BoostWindow : public HudTest
{
protected:
    BoostWindow() { SetCount(Items().Money2(), 50); }

    /// Opens the window with the bar at that step.
    Ref<BoostBuyWindow> Open(const Item* item, int step)
    {
        boost = item;
        // Stored before the window is made, so that the window already finds it.
        Settings().SetBoostProgressRewardStep(1, boost->Id, step);
        MapObjectBoost& pickup = PlaceBoost(boost);
        price = pickup.Money2ShopItem()->Price().Count;
        const Ref<BoostBuyWindow> window = BoostBuyWindow::Of(pickup, [this] { ++deliveries; });
        Settle();
        return window;
    }

    int Step() const { return Settings().GetBoostProgressRewardStep(1, boost->Id); }

    const Item* boost = nullptr;
    int price = 0;
    int deliveries = 0;
};

TEST_F(BoostWindow, SellsEveryBoostForGems)
{
    for (const Item* item : Items().GetAllByType(ItemType::MAP_BOOST))
    {
        SCOPED_TRACE(item->ModelId);
        // Each pass spends gems, so the balance is put back to 50 to keep the expected remainder
        // at 50 - price.
        SetCount(Items().Money2(), 50);
        deliveries = 0;
        const Ref<BoostBuyWindow> window = Open(item, 2);
        game.Tap("BuyMoney2");
        EXPECT_TRUE(window->ActionPerformed);
        Settle();

        EXPECT_EQ(deliveries, 1);
        EXPECT_EQ(game.Money2(), 50 - price);
        EXPECT_EQ(StoredCount(Items().Money2()), 50 - price);
        // Paying with gems does not move the row of adverts, so the step stays at 2. The premium
        // visitor is the exception and reads 0.
        EXPECT_EQ(Step(), item == Items().BoostPremiumVisitor() ? 0 : 2);
        EXPECT_THAT(game.Windows(), ElementsAre());
    }
    EXPECT_FALSE(Settings().IsFirst(FirstEvent::SpawnRobot));
}

TEST_F(BoostWindow, GivesNothingToAPlayerWhoCannotPay)
{
    for (const Item* item : {Items().BoostSpeed(), Items().BoostPremiumVisitor()})
    {
        SetCount(Items().Money2(), 0);
        Open(item, 0);
        Tap("BuyMoney2");
        EXPECT_TRUE(game.Shows("BankWindow"));
    }

    // The counter says yes, and the stored profile refuses.
    Open(Items().BoostSpeed(), 0);
    // This raises the counter alone, while the stored count is still the 0 set in the loop. The
    // window's own check passes, and the purchase must then fail without a delivery.
    Game::User().Items().SetCount(Items().Money2()->Id, 50);
    Tap("BuyMoney2");
    // Covers the two attempts in the loop as well, as the count is never reset here.
    EXPECT_EQ(deliveries, 0);
}

TEST_F(BoostWindow, TheLastAdvertOfARowPaysGems)
{
    // Step 4 is the last before the reward: one more advert completes the row, pays the gems and
    // starts again at 0.
    Open(Items().BoostSpeed(), 4);
    WatchAdvert("BuyAdvert");
    // Leaving right after the advert neither hurries the delivery nor loses it; it comes once the
    // game has run on.
    game.Back();
    EXPECT_EQ(deliveries, 0);

    game.Wait(1);
    LetRewardsLand();
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(game.Money2(), 50 + Game::Settings().BOOST_PROGRESS_REWARD_VALUE);
    EXPECT_EQ(StoredCount(Items().Money2()), game.Money2());
}

TEST_F(BoostWindow, DeliversOnceWhenItIsClosedWhileTheBarFillsOrTheAdvertPlays)
{
    Open(Items().BoostCleaner(), 1);
    WatchAdvert("BuyAdvert");
    // The advert is over but the bar is still filling, so closing now falls between the payment
    // and the delivery.
    ASSERT_EQ(deliveries, 0);
    Game::Windows().CloseAllScreens();
    game.Wait(2);
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(Step(), 2);

    Open(Items().BoostSpeed(), 0);
    Tap("BuyAdvert");
    Game::Windows().CloseAllScreens();
    // Long enough for the advert to end after its window has gone. The expected 2 includes the
    // delivery from the first half.
    game.Wait(10);
    EXPECT_EQ(deliveries, 2);
}

TEST_F(BoostWindow, DeliversWithoutABarOfSteps)
{
    Open(Items().BoostSpeed(), 0)->GetInChildren<BoostProgressBar>()->DestroyComponent();
    WatchAdvert("BuyAdvert");
    // Checked without a wait: with no bar to fill, the delivery does not have to wait for one.
    EXPECT_EQ(deliveries, 1);
}

TEST_F(BoostWindow, LosesItsRowWhenItIsLeftOrAnAdvertIsSkipped)
{
    // Starting from 3 shows that the row is really lost; from 0 the check would pass even if
    // nothing happened.
    Open(Items().BoostSpeed(), 3);
    Tap("Close");
    EXPECT_EQ(Step(), 0);

    Open(Items().BoostSpeed(), 3);
    SkipAdvert("BuyAdvert");
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(deliveries, 0);
}

class UpgradeWindows : public HudTest
{
protected:
    // Counts the children of the row's Pips whose Lit part is shown, which is the number of levels
    // bought as the player sees it.
    static int LitPips(const std::string& row)
    {
        const auto isLit = [](Object* pip) { return IsShown(Below(*pip, "Lit")); };
        return static_cast<int>(std::ranges::count_if(InWindow(row + "/Pips").Children(), isLit));
    }

    // Looks the upgrade up afresh on each call, so after a purchase it gives the one that follows.
    static const UpgradeData& Next(const char* type, const char* id)
    {
        return *Map().UserMap().Upgrades().GetNextUpgradeByTypeAndId(type, id);
    }
};

TEST_F(UpgradeWindows, SellARowForMoneyAdvertsAndGemsUpToItsTop)
{
    // One coin more than the price, so that the single coin left proves the exact sum was taken.
    SetCount(Items().Money1(), Next("player", "capacity").PriceMoney1.Count + 1);
    const Ref<UpgradesWindow> window = UpgradesWindow::Of();
    Tap("Capacity/BuyMoney1");
    EXPECT_EQ(game.Money1(), 1);
    EXPECT_EQ(LitPips("Capacity"), 1);
    EXPECT_FALSE(window->ActionPerformed);

    WatchAdvert("Capacity/BuyAdvert");
    EXPECT_EQ(LitPips("Capacity"), 2);
    // The upgrade bought with money left this flag unset; the one bought with an advert sets it.
    EXPECT_TRUE(window->ActionPerformed);

    SetCount(Items().Money2(), 1000);
    // Buys until the button can no longer be pressed, which ends the loop at the top of the row.
    while (game.TryTap("Capacity/BuyMoney2"))
        Settle();
    const auto& levels = Map().UserMap().Data().GetUpgradesByTypeAndId("player", "capacity");
    // The first level is what the player starts with and has no pip: with 6 levels, 5 pips would
    // be lit.
    EXPECT_EQ(LitPips("Capacity"), std::ssize(levels) - 1);
    EXPECT_TRUE(IsShown(InWindow("Capacity/Max")));
    EXPECT_EQ(LitPips("Speed"), 0);

    // One coin is left from the first purchase, too little for this row, so the bank opens
    // instead.
    Tap("Speed/BuyMoney1");
    EXPECT_TRUE(game.Shows("BankWindow"));
}

TEST_F(UpgradeWindows, TheVipPackHasAllTheSpeedThereIs)
{
    // Set before the window opens. The pack fills the speed row and must leave capacity open to
    // buy.
    Settings().SetBought(Pack::Vip);
    UpgradesWindow::Of();
    EXPECT_TRUE(IsShown(InWindow("Speed/Max")));
    EXPECT_GT(LitPips("Speed"), 0);
    EXPECT_FALSE(IsShown(InWindow("Capacity/Max")));
}

TEST_F(UpgradeWindows, TheFirstHireIsFreeAndTheOnlyThingToPress)
{
    SetCount(Items().Money1(), 0);
    HRWindow::Of();
    Settle();
    // The list must hold exactly this button, so even Close cannot be pressed until someone is
    // hired.
    EXPECT_THAT(game.Buttons(), ElementsAre("BuyMoney1"));

    Tap("BuyMoney1");
    EXPECT_EQ(Map().Porters.size(), 1u);
    // Next is read after the hire, so this is the price of the second employee, not the free first
    // one.
    EXPECT_EQ(TextOf(InWindow("Employee/BuyMoney1")), std::to_string(Next("hr", "employee").PriceMoney1.Count));
    EXPECT_TRUE(game.FindButton("Close"));
}

class SkinWindow : public HudTest
{
protected:
    // Sets the level directly, without buying it, and records every choice the window reports, in
    // order.
    void Open(const char* id, int level)
    {
        MapObjectBase& object = *Map().GetMapObjectById(id);
        object.UserMapObject()->Data().LevelId = level;
        CustomizeUpgradeWindow::Of(object)->Select(
            [this](int skin, CustomizeSelectType type) { choices.emplace_back(skin, type); });
        Settle();
    }

    std::vector<std::pair<int, CustomizeSelectType>> choices;
};

TEST_F(SkinWindow, ReportsTheCardAndHowItIsPaid)
{
    Open("StorageShoe", 1);
    // The window stays open after a choice, so three cards can be pressed in turn, each reporting
    // its index and way of paying.
    for (const char* button : {"Free", "BuyMoney2", "BuyAdvert"})
        Tap(button);

    using enum CustomizeSelectType;
    EXPECT_THAT(choices, ElementsAre(Pair(0, Free), Pair(1, Money2), Pair(2, Advert)));
    EXPECT_EQ(TextOf(InWindow("IncomeCards/BuyMoney2")), "3");

    choices.clear();
    Open("StandShoe", 0);
    // Nothing was tapped: for an object not yet built, the free skin is chosen by itself.
    EXPECT_THAT(choices, ElementsAre(Pair(0, Free)));
}

TEST_F(SkinWindow, HidesTheCardsThatALevelHasNoSkinsFor)
{
    // The object stands at level 1 and the window offers the skins of level 2, so that is the
    // level to shorten. Two skins remain, which fill Card1 and Card2.
    const_cast<EntityLevel*>(Game::Static().Entities.Get("StorageShoe")->GetLevelById(2))->Skins.pop_back();
    Open("StorageShoe", 1);
    EXPECT_TRUE(IsShown(InWindow("IncomeCards/Card2")));
    EXPECT_FALSE(IsShown(InWindow("IncomeCards/Card3")));
}

TEST_F(SkinWindow, MeasuresAnIncomeCardAgainstWhatTheLevelSellsFor)
{
    // A level whose free skin is cheaper than its price: at level 2 the second skin prices a sale, whatever was chosen.
    const Entity& shoes = *Game::Static().Entities.Get("StorageShoe");
    auto& now = const_cast<EntityLevel&>(*shoes.GetLevelById(2));
    // Makes the chosen skin half as dear as the level's price. If a sale makes 100 and the next
    // level 150, the card must say +50%; measured against the chosen skin's 50 it would say +200%.
    now.Skins[0].ProductMoney.Count = now.GetProducedMoney(false) / 2;
    Map().GetMapObjectById("StorageShoe")->UserMapObject()->Data().Skin = 0;
    Open("StorageShoe", 2);

    const int price = now.GetProducedMoney(false);
    const int next = shoes.GetLevelById(3)->GetProducedMoney(false);
    // Multiplying before dividing matters in whole numbers: 50 / 100 * 100 would give 0.
    EXPECT_EQ(TextOf(InWindow("IncomeCards/Card1/Bonus")), fmt::format("+{}%", (next - price) * 100 / price));
}

TEST_F(SkinWindow, PreviewsTheSkinOfAHeldCard)
{
    Open("StorageShoe", 1);
    std::vector<int> shown;
    Map().GetMapObjectById("StorageShoe")->UserMapObject()->SkinChanged.Add([&](int, int skin) {
        shown.push_back(skin);
    });
    // Presses the card itself rather than its button: the object shows skin 2, yet no choice is
    // reported.
    Tap(InWindow("IncomeCards/Card3"));
    EXPECT_THAT(shown, testing::Contains(2));
    EXPECT_THAT(choices, ElementsAre());
}

TEST(SkinCards, WordTheBonusByTheirType)
{
    using enum CustomizeInstanceTemplate::ValueType;
    const ItemSkin skin{.ProductMoney = {1, 150}, .Value = 250};
    // Income is the gain over the current income, cut to a whole percent: (150 - 100) * 100 / 100
    // is 50, and 60 * 100 / 90 is 66. An income of 0 gives 0 instead of a division by zero. Common
    // ignores the numbers and gives a fixed word.
    for (const auto& [type, income, expected] : {std::tuple{Percent, 100, "150"},
                                                 {IncomeVIP, 100, "2"},
                                                 {Income, 100, "50"},
                                                 {Income, 90, "66"},
                                                 {Income, 0, "0"},
                                                 {Common, 100, "Ordinal"}})
        EXPECT_EQ(CustomizeInstanceTemplate{.Type = type}.GetBonusDescription(skin, income), expected);
}

TEST(SkinCards, MatchAnyFragmentAtALevelThatHasPictures)
{
    // The type is a list of fragments parted by commas, and "Cooler" is found inside
    // "WaterCooler3". Level 2 has one entry, which counts although it is null; level 3 has an
    // empty list, so it is refused.
    const CustomizeInstanceTemplate kind{.MapObjectType = "Toilet,Cooler", .Levels = {{2, {nullptr}}, {3, {}}}};
    EXPECT_TRUE(kind.CanHandle("WaterCooler3", 2));
    EXPECT_FALSE(kind.CanHandle("WaterCooler3", 3));
    EXPECT_FALSE(kind.CanHandle("Storage", 2));
}

}

}
