/*
 * Sends operations through Execute to a game that answers them locally, then checks the reply, the
 * player's profile, the reported errors and, in one test, the uploaded log. The fixture adds its
 * own rows to the static tables before the game loads them and sets known balances, so expected
 * amounts can be worked out by hand. The profile is the state that a test's operations share, so
 * their order within a test matters: later checks build on what earlier operations spent or
 * earned. The last two tests need no game, only an engine, and check the device information and
 * the JSON round trip of a profile.
 */
#include "ServiceTest.h"

#include "engine/base/Screen.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "platform/storage/Preferences.h"
#include "player/bank/UserBankItem.h"
#include "player/static/StaticData.h"
#include "service/ServerLogs.h"
#include "service/network/Operations.h"
#include "service/staticfiles/FileResourcesLoader.h"

#include <set>

namespace tillwave
{
namespace
{

using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Key;
using testing::Not;
using testing::SizeIs;

// These ids match the item and drop rows that the fixture adds. The first pack gives 4 of item 2,
// the second gives itself, and the third names item 777, which has no row, beside one of item 2.
constexpr int PACK = 9001;
constexpr int ENDLESS_PACK = 9002;
constexpr int PACK_OF_THE_UNKNOWN = 9003;

class LocalHandlersTest : public testing::Test
{
protected:
    // The game has been started only as far as Hosted when this body runs, so the rows must be
    // saved before the start to Loaded for the game to find them.
    LocalHandlersTest()
    {
        Extend("items", R"({"9001": {"id": 9001, "#id": "pack", "drop": 9001},
                            "9002": {"id": 9002, "#id": "endless", "drop": 9002},
                            "9003": {"id": 9003, "#id": "unknown", "drop": 9003}})");
        Extend("drops", R"({"9001": {"id": "9001", "it": {"1": "items:2"}, "cnt": {"1": 4}, "prc": {"1": 100}},
                            "9002": {"id": "9002", "it": {"1": "items:9002"}, "cnt": {"1": 2}, "prc": {"1": 100}},
                            "9003": {"id": "9003", "it": {"1": "items:777", "2": "items:2"}, "cnt": {"1": 40, "2": 1},
                                     "prc": {"1": 100, "2": 100}}})");
        // Shop ids are apart from item ids, though the numbers overlap: shop row 9001 sells 50 of
        // item 1 for 2 of item 2, while shop row 9002 sells one pack 9001 for watching advert 8.
        Extend("shop", R"({"9001": {"id": 9001, "item": 1, "cnt": 50, "it_in": [{"id": 2, "cnt": 2}]},
                           "9002": {"id": 9002, "item": 9001, "cnt": 1, "advert_id": 8}})");
        game.Start(StartUntil::Loaded);
        Items()[MONEY1] = 0;
        Items()[MONEY2] = 6;
    }

    /// Adds rows to a static table, as a download would.
    static void Extend(const std::string& name, const char* rows)
    {
        FileVersionsByGroup& group = FileResourcesLoader::GetGroup(1);
        Json table = *group.LoadJson<RawJson>(name).value();
        // A row whose id is already in the table is replaced, and the others stay.
        table.update(ParseJson(rows));
        // Else the first start clears the downloads.
        Preferences::Get().SetString("stat_ver", std::string(Build::Version()));
        group.SaveFileWithVersion(name, table.dump(), 1000);
    }

    static ServerItems& Items() { return Profile().GetItems(); }

    // The returned pointer shares the quest with the profile, so a test can read the progress that
    // later operations make on it.
    static std::shared_ptr<ServerQuest> StartQuest(int kind)
    {
        const auto quest = Profile().GetQuests().Current.emplace_back(std::make_shared<ServerQuest>());
        quest->Id = kind;
        quest->NeedCount = 2;
        return quest;
    }

    TestGame game{{.Until = StartUntil::Hosted}};
};

TEST_F(LocalHandlersTest, ANewPlayerFindsTheStartingMoneyOnTheDeskOnlyOnce)
{
    auto& objects = Profile().GetMaps().Maps[1]->Objects;
    EXPECT_GT(objects["CashRegister"]->Money, 0);
    EXPECT_EQ(game.Money1(), 0);
    EXPECT_EQ(Profile().GetInfo().Register, true);
    EXPECT_THAT(Profile().GetQuests().Current, IsEmpty());

    // With the register gone, the next load has to make it again. Its money must then be 0, or the
    // starting money would be paid twice.
    objects.erase("CashRegister");
    Execute(SettingsSetOperation{{{"quests_available", ToJson(1)}}});
    game.Frames();

    // A second provider plays the part of the next start of the game and has to work from what the
    // first one left behind.
    LocalServiceProvider nextLoad;
    const ResponsePtr info = nextLoad.RequestPromise(UserInfoOperation{}).Value();
    EXPECT_EQ(info->User, nextLoad.Data().User);
    EXPECT_EQ(info->GetMaps().Maps[1]->Objects["CashRegister"]->Money, 0);
    EXPECT_EQ(info->GetInfo().Register, false);
    EXPECT_THAT(info->GetQuests().Current, SizeIs(Game::Settings().QuestsPerDay));
}

TEST_F(LocalHandlersTest, APurchaseTakesTheWholePriceOrNothing)
{
    // Four units cost 4 * 2 = 8 of item 2, but the player has 6. The purchase is refused as a
    // whole instead of being cut to the three that could be paid for.
    EXPECT_EQ(Execute(ItemBuyOperation{.Id = 9001, .Count = 4})->Error, "Not enough item 2");
    EXPECT_EQ(Execute(ItemBuyOperation{.Id = 9002})->Error, "Advert wasn't watched");
    EXPECT_EQ(Execute(ItemBuyOperation{.Id = 0})->Error, "No shopItem id = 0");
    EXPECT_EQ(Items().GetCount(MONEY2), 6);

    Items().AddItem(MONEY1, 5);
    const ResponsePtr bought = Execute(ItemBuyOperation{.Id = 9001, .Count = 3});
    // Three units cost 6 and bring 3 * 50 = 150. In the reply "c" is the change and "r" the
    // resulting count, and the change of item 1 is 155 because it takes in the 5 added just
    // before.
    EXPECT_EQ(ToJsonText(*bought), R"({"is_local":true,"c_items":{"1":{"c":155,"r":155},"2":{"c":-6,"r":0}},)"
                                   R"("user":{"items":{"1":155,"2":0}}})");
    // Changes are handed over once, so the next reply has none left to tell.
    EXPECT_THAT(Execute(SaveDataOperation{})->ChangeItems, IsEmpty());
}

TEST_F(LocalHandlersTest, APackIsRolledOnceForEachUnit)
{
    const ResponsePtr dropped = Execute(ItemBuyOperation{.Id = 9002, .Count = 3, .Drop = true, .AdPoint = 8});
    // Three rolls stay three entries and are not summed up to 12.
    EXPECT_THAT(dropped->GetDrop(), ElementsAre(ItemCount(MONEY2, 4), ItemCount(MONEY2, 4), ItemCount(MONEY2, 4)));
    EXPECT_TRUE(dropped->Drop.at(0).IsHidden);
    EXPECT_FALSE(dropped->User);

    // The balance is 6 + 3 * 4 = 18 after the purchase, and the rewarded pack adds 4 more. The
    // pack is opened at once and never shows up among the items.
    EXPECT_EQ(Execute(AdShowOperation{.Reward = {{PACK, 1}}})->GetItems().GetCount(MONEY2), 22);
    EXPECT_EQ(Items().GetCount(PACK), 0);

    // Opening this pack would go on forever, so the loop has to be noticed and reported as an
    // error.
    Execute(AddServerDropOperation{{.Items = {{ENDLESS_PACK, 1}}}});
    EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("drops itself")));
}

TEST_F(LocalHandlersTest, ADropLeavesOutAnItemThatTheTableLacks)
{
    Execute(AdShowOperation{.Reward = {{PACK_OF_THE_UNKNOWN, 1}}});
    EXPECT_EQ(Items().GetCount(MONEY1), 0);
    // Only the known part of the drop arrives: 6 + 1 = 7.
    EXPECT_EQ(Items().GetCount(MONEY2), 7);
    EXPECT_THAT(Game::Static().Drops[PACK_OF_THE_UNKNOWN]->GetItems(), ElementsAre(ItemCount(MONEY2, 1)));
    // Each also holds for an empty list, so the check that there are errors has to stand beside
    // it.
    EXPECT_THAT(game.TakeErrors(), AllOf(Not(IsEmpty()), Each(HasSubstr("777"))));
}

TEST_F(LocalHandlersTest, APaymentDropsItsGoodsAndCountsInThePayerStatistics)
{
    const ResponsePtr paid = Execute(PaymentOperation{.Pos = 1});
    EXPECT_EQ(Items().GetCount(MONEY2), 6 + paid->GetDrop().at(0).Count);
    EXPECT_EQ(Execute(PaymentHuaweiOperation{.Pos = 0})->Error, "No bankItem id = 0");

    Profile().GetUserBank().BuyWeight = 50;
    const auto position = std::make_shared<UserBankItem>(3, "");
    position->WeighUsd = 30;
    Execute(BankItemBuyOperation{position});
    // Buying the same position twice lists its id once, while pay_count takes in the payment above
    // and both purchases, but not the refused one.
    EXPECT_EQ(ToJsonText(Execute(BankItemBuyOperation{position})->GetUserBank()),
              R"({"b_weight":50,"b_weight_sum":110,"bought":[3],"pay_count":3})");
}

TEST_F(LocalHandlersTest, AnObjectIsUpgradedUpToItsLastLevel)
{
    const auto quest = StartQuest(QuestType::UNLOCK_AREA);
    ServerMapObject& object = *Profile().GetMaps().Maps[1]->Objects["StandShoe"];
    const int levels = static_cast<int>(object.Entity()->Levels.size());
    for (int level = 1; level <= levels; ++level)
    {
        // Money already put into the object must not carry over to the next level, so each round
        // starts with some and expects 0 afterwards.
        object.BuyMoney = 9;
        EXPECT_EQ(Execute(MapObjectUpgradeOperation{1, "StandShoe"})->Error, "");
        EXPECT_EQ(object.LevelId, level);
        EXPECT_EQ(object.BuyMoney, 0);
    }
    // Progress stops at the quest's NeedCount of 2, however many levels the object has.
    EXPECT_EQ(quest->Value().Value(), std::min(levels, 2));

    EXPECT_EQ(Execute(MapObjectUpgradeOperation{1, "StandShoe"})->Error, "No next level = StandShoe");
    EXPECT_EQ(Execute(AddMoneyToUpgradeOperation{1, "StandShoe", 3})->Error, "No next level = StandShoe");
    // An unknown map gets the same error as an object at its last level, not a crash.
    EXPECT_EQ(Execute(MapObjectUpgradeOperation{77, "Nothing"})->Error, "No next level = Nothing");
    Execute(AddMoneyToUpgradeOperation{1, "StorageShoe", 2});
    // 6 - 2 = 4 shows that the refused payment of 3 above took nothing.
    EXPECT_EQ(Items().GetCount(MONEY2), 4);
}

TEST_F(LocalHandlersTest, AStaffUpgradeChargesTheStepJustBoughtAndStopsAtTheLast)
{
    const auto hires = StartQuest(QuestType::HIRE_PORTER);
    const auto upgrades = StartQuest(QuestType::UPGRADE_PORTER);
    // The index of a step is the level it leads to. Step 0 is where the staff begins, so the first
    // purchase is charged by steps[1] and the second by steps[2].
    const auto& steps = Game::Static().MapDatas.Get(1)->GetUpgradesByTypeAndId("hr", "speed");
    const auto buy = [](PriceType price) { return Execute(MapUpgradeStaffOperation{1, "hr", "speed", price}); };
    Items()[MONEY1] = Items()[MONEY2] = 100'000;

    buy(PriceType::MONEY_1);
    EXPECT_EQ(buy(PriceType::MONEY_2)->GetMaps().Maps[1]->Upgrades["hr"]["speed"], 2);
    for (std::size_t step = 3; step < steps.size(); ++step)
        EXPECT_EQ(buy(PriceType::AD)->Error, "");
    EXPECT_NE(buy(PriceType::MONEY_1)->Error, "");

    // Read after the advert upgrades and the refused purchase, so these balances also show that
    // neither cost any money.
    EXPECT_EQ(Items().GetCount(MONEY1), 100'000 - steps[1].PriceMoney1.Count);
    EXPECT_EQ(Items().GetCount(MONEY2), 100'000 - steps[2].PriceMoney2.Count);
    EXPECT_EQ(Profile().GetMaps().Maps[1]->Upgrades["hr"]["speed"], std::ssize(steps) - 1);
    EXPECT_TRUE(upgrades->IsCompleted());
    EXPECT_EQ(hires->Value().Value(), 0);
}

TEST_F(LocalHandlersTest, QuestsAreDrawnWithoutRepeatsAndPayOnce)
{
    ServerQuests& quests = Profile().GetQuests();
    // Puts the player far beyond the last target of each quest, where a newly drawn quest has to
    // fall back to that last target.
    for (const Quest* quest : Game::Static().Quests.All())
        quests.CompletedTargets[quest->Id] = 99;
    Execute(QuestsRefreshOperation{});

    std::set<int> kinds;
    for (const auto& quest : quests.Current)
    {
        // The second member is false when the id is already in the set, which would mean a quest
        // drawn twice.
        EXPECT_TRUE(kinds.insert(quest->Id).second);
        EXPECT_EQ(quest->NeedCount, quest->Quest()->Targets.back().NeedCount);
    }
    EXPECT_EQ(quests.TimeLeft(), Game::Settings().QuestsRefreshTime);

    const int id = quests.Current.at(0)->Id;
    // Copied before the claim, since the quest's own reward may change once it is paid.
    const ItemCount reward = quests.Current[0]->Reward.value();
    EXPECT_EQ(Execute(QuestGetRewardOperation{id})->ChangeItems[reward.ItemId].Change, reward.Count);
    EXPECT_EQ(Execute(QuestGetRewardOperation{id})->Error, "No quest reward = " + std::to_string(id));
    EXPECT_EQ(Execute(QuestGetRewardOperation{99})->Error, "No quest = 99");
    EXPECT_THAT(Execute(QuestGetRewardForAllOperation{})->ChangeItems, SizeIs(1));
    EXPECT_THAT(Execute(QuestGetRewardForAllOperation{})->ChangeItems, IsEmpty());
}

TEST_F(LocalHandlersTest, EndedOffersLeaveTheProfileAndNeverReachTheLog)
{
    const RawJson running(Json{{"tm", GameTime::Now() + 100}});
    // An offer that ends at this very moment already counts as ended.
    const RawJson ended(Json{{"tm", GameTime::Now()}});
    const std::size_t logged = Game::MobileServiceProvider().UnsentLogCount();

    EXPECT_THAT(Execute(OfferMultiUpdateOperation{{{1, running}, {2, ended}}})->GetRemote().GetOffers(),
                ElementsAre(Key(1)));
    // The reply still carries the ended offer, although the profile has dropped it by the next
    // line.
    EXPECT_THAT(Execute(OfferUpdateOperation{1, ended})->GetRemote().GetOffers(), ElementsAre(Key(1)));
    EXPECT_THAT(Profile().GetRemote().GetOffers(), IsEmpty());
    // Without data the request fails outright instead of giving a reply with an error text, so the
    // test reads the promise's failure.
    EXPECT_EQ(ErrorText(Game::ServiceProvider().RequestPromise(OfferUpdateOperation{5}).Failure()),
              "offer id=5 data was empty");
    EXPECT_EQ(Game::MobileServiceProvider().UnsentLogCount(), logged);
}

TEST_F(LocalHandlersTest, TheLogHasTheExactFieldsOfEachCommand)
{
    Profile().GetUser().Ads.emplace()[1].AdvertType = "reward";
    Execute(UserInfoOperation{});
    Execute(ItemBuyOperation{.Id = 9001});
    Execute(UserNameOperation{.PushToken = "t", .Lang = "en", .TimeZoneOffset = -180});
    Execute(PaymentOperation{.Pos = 1, .Sign = "s"});
    ServerLogs::ShareSuccess();
    ServerLogs::GDPRClick("accept");
    game.Frames();
    Game::MobileServiceProvider().SendTmpLogToServer();
    ASSERT_TRUE(WaitUntilUploaded(game));

    std::vector<std::string> own;
    for (Json& entry : game.Server().Entries(Game::User().Uid()))
    {
        // The start of the game logs commands too. Clearing at each info entry leaves only those
        // that follow the last one.
        if (entry["req"]["action"] == "info")
        {
            own.clear();
            // Indexing gives null for a missing key as well, so this holds whether the adverts are
            // left out or written as null.
            EXPECT_TRUE(entry["res"]["user"]["adverts"].is_null());
            continue;
        }
        for (const char* shared : {"seq", "muid", "sn", "tm", "srv_tm", "grp", "ver", "current_map", "ssk"})
            entry["req"].erase(shared);
        own.push_back(entry["req"].dump());
    }
    // Cuts off entries after the fifth. Were there fewer, the empty strings added here would fail
    // the comparison.
    own.resize(5);
    EXPECT_THAT(
        own,
        ElementsAre(R"({"action":"itembuy","id":9001})",
                    R"({"action":"uname","fcm_token":"t","avatar_id":null,"frame_id":null,"lang":"en","tz":-180})",
                    R"({"action":"payment","pos":1,"sign":"s","data":null,"product_info":null,"transaction_id":null})",
                    R"({"action":"fllogs","act":"share_success","data":{}})",
                    R"({"action":"fllogs","act":"gdpr","data":{"val":"accept"}})"));
}

TEST(DeviceInfo, GivesTheDiagonalInInchesAndZeroWithoutDpi)
{
    TestEngine engine;
    // The sides 300 and 400 give a diagonal of 500 pixels, which is 5.00 inches at 100 dpi.
    // Without a positive dpi there is nothing to divide by, and the size is given as zero.
    for (const auto& [dpi, diagonal] : {std::pair(100.f, "5.00"), {0.f, "0.00"}, {-1.f, "0.00"}})
    {
        Screen::Get() = {.Width = 300, .Height = 400, .Dpi = dpi};
        EXPECT_EQ(GatherDeviceInfo(true).ValueOr("DiagonalSize"), diagonal) << dpi;
    }
    EXPECT_FALSE(GatherDeviceInfo(false).contains("DiagonalSize"));
}

TEST(ProfileRecords, GoBackAsTheyCameButForNullRecords)
{
    TestEngine engine;
    const std::string text =
        R"({"user":{"info":{"uid":"7","register":false,"regtm":5},"items":{"2":0},"maps":{"current":1,"maps":{"1":)"
        R"({"id":1,"objects":{"Desk":{"eid":3,"l":1,"slots":{}}},"upgrades":null,"boost_timers":null,)"
        R"("boost_money_index":0,"boost_premium_visitor_index":0}},"completed_maps":{}},"quests":{"q":[{"qid":1,)"
        R"("ncnt":5,"val":5}],"rwrd_all":null},"sett":{"b":[1],"a":"x"},"win":{"Bank":{"Item1":0,"Item2":true}},)"
        R"("mrthn":{"user_reward":null,"other_reward":null,"point":null,"x":2,"last_tm":0}}})";
    // Puts a null in front of the quest and another among the objects. Both must vanish on
    // reading, while fields that hold null, such as "upgrades", must come back as null.
    std::string withNulls = Strings::ReplaceAll(text, R"("q":[)", R"("q":[null,)");
    withNulls = Strings::ReplaceAll(withNulls, R"("objects":{)", R"("objects":{"Gone":null,)");

    auto profile = FromJsonText<BaseApiResponse>(withNulls);
    // Compared as text, so the order of the keys and the difference between 0 and true have to
    // survive as well.
    EXPECT_EQ(ToJsonText(profile), text);
    EXPECT_EQ(profile.GetQuests().Current[0]->Value().Value(), 5);
}

}
}
