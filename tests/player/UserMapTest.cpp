/*
 * Plays through one location with a small entity table of its own: paying for levels, unlocking
 * objects, pricing products, buying staff upgrades and opening the quests. The tests change the
 * objects of the map and then check both the live map and the stored profile, which share the same
 * data objects. An object advances in two steps, first by collecting its price and then by an
 * upgrade that takes effect once the price is complete. The last tests apply answers and a whole
 * replacement profile while the references to the map stay in use.
 */
#include "PlayerGame.h"

#include "player/UserMap.h"
#include "player/UserQuests.h"
#include "player/UserSettings.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"

#include <limits>

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using namespace testing;

// The Desk costs 25 and then 200, and its second level unlocks level 1 of the Boxes. The levels of
// the Boxes have no upgrade price. They differ in their skins: one at level 1, two at level 2 and
// none at level 3.
constexpr const char* ENTITIES = R"({
    "1": {"id": 1, "#id": "Desk", "location": 1, "levels": [
        {"upgrade": {"id": 1, "cnt": 25}},
        {"upgrade": {"id": 1, "cnt": 200}, "unlock": [{"Id": 2, "Level": 1}]}]},
    "2": {"id": 2, "#id": "Boxes", "location": 1, "type": "Storage", "items": [101], "levels": [
        {"skins": [{"price": {"id": 1, "cnt": 7}, "price_vip": {"id": 1, "cnt": 14}}]},
        {"skins": [{"price": {"id": 1, "cnt": 8}}, {"price": {"id": 1, "cnt": 9}}]},
        {}]}
})";

// Holds a loaded game and references into its first location. Members are initialised in the order
// of their declaration, so the game has to stay above the references that are looked up in it.
class UserMapTest : public Test
{
protected:
    // Raises an object by one level without touching the player's cash, by writing the full price
    // as already paid. The object must be unlocked.
    static void Build(UserMapObject& object)
    {
        object.Data().BuyMoney = object.NeedMoneyToUpgrade();
        object.Upgrade();
    }

    PlayerGame game{{{"grp_1/entity", ENTITIES},
                     {"grp_1/sett", R"({"grp": 1, "quests_unlock_entity": "Boxes", "shop_unlock_entity": "Desk",
                                        "quest_reward": [{"id": 2, "cnt": 10}]})"}}};
    UserMap& map = *Game::User().Maps().GetById(1);
    UserMapObject& desk = *map.GetById("Desk");
    UserMapObject& boxes = *map.GetById("Boxes");
};

TEST_F(UserMapTest, PaysATenthOfThePriceAtATimeAsFarAsTheMoneyGoes)
{
    // A tenth of 25 is 2.5 and is rounded up to 3. With 4 cash the first tick pays 3, the second
    // pays the 1 that is left, and the third finds nothing.
    Own(CASH, 4);
    EXPECT_TRUE(desk.AddMoneyToUpgrade());
    EXPECT_EQ(desk.Data().BuyMoney, 3);
    EXPECT_TRUE(desk.AddMoneyToUpgrade());
    EXPECT_FALSE(desk.AddMoneyToUpgrade());
    // With 4 of 25 paid the upgrade has no effect, and the object still has no level.
    desk.Upgrade();
    EXPECT_EQ(desk.Level(), nullptr);

    Own(CASH, 100);
    int ticks = 0;
    while (desk.AddMoneyToUpgrade())
        ++ticks;
    // 25 - 4 = 21 is missing, which takes 7 ticks of 3 and leaves 79 of the 100 cash.
    EXPECT_EQ(ticks, 7);
    EXPECT_EQ(Holding(CASH), Both(79));

    desk.Upgrade();
    EXPECT_EQ(desk.Level()->Id, 1);
    EXPECT_EQ(desk.MoneyCountToUpgrade(), 200);
}

TEST_F(UserMapTest, ATickPaysNoMoreThanIsMissingOrOwned)
{
    Build(desk);
    struct Case
    {
        int Paid;
        int Money;
        int Tick;
    };
    // The desk's next level costs 200, so a whole tick is 20.
    for (const Case& each : {Case{195, 1000, 5}, Case{0, 4, 4}, Case{0, 1000, 20}, Case{200, 1000, 0}, Case{0, 0, 0}})
    {
        desk.Data().BuyMoney = each.Paid;
        Own(CASH, each.Money);
        EXPECT_EQ(desk.AddMoneyToUpgrade(), each.Tick > 0) << each.Paid << " paid with " << each.Money;
        EXPECT_EQ(desk.Data().BuyMoney, each.Paid + each.Tick);
        EXPECT_EQ(Holding(CASH), Both(each.Money - each.Tick));
    }
}

TEST_F(UserMapTest, SellsTheRestOfAPriceForGems)
{
    Build(desk);
    const int tooMany = std::numeric_limits<int>::max();
    // One gem covers up to 30 cash and a started 30 costs a whole one, so 31 costs 2. The price
    // stops at 3 gems, and beyond 100 missing the largest int stands for an offer that cannot be
    // paid. The first pair is spelled out to give the list its element type.
    for (const auto& [missing, gems] : {std::pair(0, 0), {30, 1}, {31, 2}, {61, 3}, {100, 3}, {101, tooMany}})
    {
        desk.Data().BuyMoney = 200 - missing;
        EXPECT_EQ(desk.GetMoney2ToForceUpgrade(), gems) << missing;
    }

    // 200 - 160 = 40 is missing, which costs 2 gems. One gem is too few and opens the bank; 5 gems
    // leave 3.
    desk.Data().BuyMoney = 160;
    Own(GEMS, 1);
    EXPECT_FALSE(desk.AddMoneyToUpgradeForce());
    EXPECT_TRUE(game.Shows("BankWindow"));

    Own(GEMS, 5);
    EXPECT_TRUE(desk.AddMoneyToUpgradeForce());
    EXPECT_TRUE(desk.CanUpgrade());
    EXPECT_EQ(Holding(GEMS), Both(3));
}

TEST_F(UserMapTest, HoldsALevelBackUntilItsUnlockIsReached)
{
    Build(desk);
    // The Boxes wait for the second level of the Desk, which is still at its first.
    EXPECT_FALSE(boxes.CanUpgrade());
    EXPECT_EQ(map.GetProgress(), 0.5f);
    EXPECT_FALSE(Game::User().Maps().MapUnlocked(2));

    Build(desk);
    Build(boxes);
    // The next location opens although the Boxes have reached just the first of their three
    // levels.
    EXPECT_TRUE(Game::User().Maps().MapUnlocked(2));
    EXPECT_FALSE(Game::User().Maps().MapCompleted(77));
    EXPECT_FALSE(desk.CanUpgrade());
}

TEST_F(UserMapTest, PricesAProductByTheLevelOfItsStorageWhicheverSkinWasChosen)
{
    const Item* shoe = Game::Static().Items["Shoe"];
    // The Boxes have no level yet, so the shoe has no price. No storage here holds the hat, which
    // gives 0 as well, and neither case logs an error.
    EXPECT_EQ(map.GetProductPrice(shoe, false), 0);
    EXPECT_EQ(map.GetProductPrice(Game::Static().Items["Hat"], false), 0);

    boxes.Data().LevelId = 1;
    EXPECT_EQ(map.GetProductPrice(shoe, true), 14);
    // The level's own number picks the skin that prices it: the second at level 2.
    boxes.Data().LevelId = 2;
    for (const int skin : {0, 1})
    {
        boxes.Data().Skin = skin;
        EXPECT_EQ(map.GetProductPrice(shoe, false), 9) << skin;
    }
    boxes.Data().LevelId = 3;
    EXPECT_EQ(map.GetProductPrice(shoe, false), 0);
    EXPECT_THAT(game.TakeErrors(), ElementsAre("Could not get skins for: Boxes"));
}

TEST_F(UserMapTest, OpensTheShopAndTheQuestsWhoseRewardsArePaidOnce)
{
    Build(desk);
    EXPECT_TRUE(Game::User().Settings().IsShopAvailable());
    EXPECT_FALSE(Game::User().Settings().IsQuestsAvailable());

    // The second level of the Desk has to come first, since it unlocks the Boxes and with them the
    // quests.
    Build(desk);
    Build(boxes);
    UserQuests& quests = Game::User().Quests();
    ASSERT_THAT(quests.Data().Current, SizeIs(5));
    const std::shared_ptr<ServerQuest> quest = quests.Data().Current.front();
    // A further level of the same object must not draw new quests, so the first one is still the
    // same object.
    Build(boxes);
    EXPECT_EQ(quests.Data().Current.front(), quest);

    const int reward = quest->Reward->Count;
    quest->AddValue(quest->NeedCount);
    EXPECT_TRUE(quests.NeedNotification());
    // Both ways of claiming run twice, yet the quest's own reward and the 10 gems from the
    // settings are paid once.
    for (int twice = 0; twice < 2; ++twice)
    {
        quests.GetRewardForQuest(quest->Id);
        quests.GetRewardForAll();
    }
    EXPECT_EQ(Holding(GEMS), Both(reward + 10));
    EXPECT_FALSE(quests.NeedNotification());
}

TEST_F(UserMapTest, BuysStaffUpgradesStepByStep)
{
    UserMapUpgrades& upgrades = map.Upgrades();
    const MapData::UpgradeSteps& steps = map.Data().GetUpgradesByTypeAndId("hr", "employee");
    Own(CASH, steps[1].PriceMoney1.Count);
    Own(GEMS, 50);

    // The cash covers one step, so the second call changes nothing.
    upgrades.Upgrade("hr", "employee", PriceType::MONEY_1);
    upgrades.Upgrade("hr", "employee", PriceType::MONEY_1);
    EXPECT_EQ(upgrades.GetUpgradeByTypeAndId("hr", "employee"), &steps[1]);
    EXPECT_EQ(Holding(CASH), Both(0));

    upgrades.Upgrade("hr", "employee", PriceType::MONEY_2);
    // Asks more often than there are steps left, to show that the upgrade stops at the last one.
    // These steps cost no gems.
    for (std::size_t more = 0; more < steps.size(); ++more)
        upgrades.Upgrade("hr", "employee", PriceType::AD);
    EXPECT_EQ(upgrades.GetUpgradeByTypeAndId("hr", "employee"), &steps.back());
    EXPECT_EQ(Holding(GEMS), Both(50 - steps[2].PriceMoney2.Count));
}

TEST_F(UserMapTest, AStaffStepThatTheStoredProfileRefusesCostsNothing)
{
    // A stored step beyond the location's table, as after the table has been shortened.
    StoredProfile().GetMaps().Maps[1]->Upgrades["hr"]["employee"] = 99;
    UserMapUpgrades& upgrades = map.Upgrades();
    const MapData::UpgradeSteps& steps = map.Data().GetUpgradesByTypeAndId("hr", "employee");
    Own(CASH, 1000);
    Own(GEMS, 50);

    for (const PriceType price : {PriceType::MONEY_1, PriceType::MONEY_2, PriceType::AD})
        upgrades.Upgrade("hr", "employee", price);
    // The live map was built before the stored step was changed, so it still stands at the first
    // step. A payment taken before the profile agrees would be lost here.
    EXPECT_EQ(upgrades.GetUpgradeByTypeAndId("hr", "employee"), &steps[0]);
    EXPECT_EQ(Holding(CASH), Both(1000));
    EXPECT_EQ(Holding(GEMS), Both(50));
}

TEST_F(UserMapTest, PassesOverWhatTheStaticDataDoNotKnow)
{
    ApplyAnswer(R"({"user": {"maps": {"maps": {
        "77": {"id": 77},
        "1": {"objects": {"Ghost": {"eid": 404, "l": 1}}, "upgrades": {"hr": {"speed": 99, "capacity": 1}}}}}}})");

    EXPECT_THAT(map.MapObjects(), SizeIs(2));
    // A step beyond the table falls back to the first one, while the valid capacity step in the
    // same answer is applied.
    EXPECT_EQ(map.Upgrades().GetUpgradeByTypeAndId("hr", "speed"),
              &map.Data().GetUpgradesByTypeAndId("hr", "speed")[0]);
    EXPECT_EQ(map.Upgrades().GetValue("hr", "capacity"), map.Data().GetUpgradesByTypeAndId("hr", "capacity")[1].Value);
    EXPECT_THAT(game.TakeErrors(), ElementsAre("Element '404' not found in collection Entities"));
}

TEST_F(UserMapTest, KeepsTheStoredProgressOfAnObjectThatAnAnswerNamesAgain)
{
    desk.Data().BuyMoney = 10;
    ApplyAnswer(R"({"user": {"maps": {"maps": {"1": {"objects": {"Desk": {"eid": 1, "l": 2, "bm": 150}}}}}}})");

    EXPECT_THAT(map.MapObjects(), SizeIs(2));
    // The object on the map and the stored profile share one data object. Replacing it with the
    // answer's record would cut that link and lose the 10 already paid.
    EXPECT_EQ(&desk.Data(), StoredProfile().GetMaps().Maps[1]->Objects["Desk"].get());
    EXPECT_EQ(desk.Level(), nullptr);
    EXPECT_EQ(desk.Data().BuyMoney, 10);
}

TEST_F(UserMapTest, MovesOverToAProfileThatReplacesTheStoredOne)
{
    Own(GEMS, 9);
    map.Upgrades().Upgrade("hr", "employee", PriceType::FREE);
    int levelChanges = 0;
    desk.LevelChanged.Add([&] { ++levelChanges; });

    const auto profile = FromJsonText<std::shared_ptr<ServerUser>>(
        R"({"info": {}, "items": {"1": 500}, "quests": {},
            "maps": {"current": 1, "maps": {"1": {"id": 1, "objects": {"Desk": {"eid": 1, "l": 1}}}}}})");
    Game::ServiceProvider()
        .RequestPromise(LocalSaveServerProfileOperation{profile, true})
        .Then(ServerDataUpdater::Apply);

    // The new profile has taken over by now, without a wait. Whatever it does not list falls back,
    // so the upgrade and the 9 gems are gone.
    EXPECT_EQ(levelChanges, 1);
    EXPECT_EQ(map.Upgrades().GetValue("hr", "employee"), 0);
    EXPECT_EQ(Holding(GEMS), Both(0));
    EXPECT_EQ(&Game::User().Quests().Data(), &StoredProfile().GetQuests());

    // Upgrading after every tick is harmless because it has no effect until the 200 are paid. At
    // the last level there is nothing left to pay and the loop ends, with 500 - 200 = 300 cash.
    while (desk.AddMoneyToUpgrade())
        desk.Upgrade();
    boxes.Upgrade();
    ServerMapData& stored = *StoredProfile().GetMaps().Maps[1];
    EXPECT_EQ(stored.Objects["Desk"]->LevelId, 2);
    // The new profile did not contain the Boxes, so their first level also shows that a missing
    // object is added to what is stored.
    EXPECT_EQ(stored.Objects["Boxes"]->LevelId, 1);
    EXPECT_EQ(Holding(CASH), Both(300));
}

}
}
