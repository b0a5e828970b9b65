/*
 * Checks the static tables: how rows are looked up, how a load falls back on the built-in files,
 * how drops, item counts and offline income are worked out, and whether the built-in tables agree
 * with one another. Tests of behaviour give PlayerGame their own JSON or save newer files through
 * FileResourcesLoader, which a later load or restart picks up. The BuiltInStaticData tests read
 * the real content instead. Errors that a test provokes are collected with TakeErrors and
 * compared.
 */
#include "PlayerGame.h"

#include "core/GameLocalization.h"
#include "drive/AutoPlayer.h"
#include "engine/base/Strings.h"
#include "foundation/Settings.h"
#include "platform/storage/Preferences.h"
#include "player/bank/UserBank.h"
#include "player/bank/UserBankPacks.h"
#include "service/staticfiles/FileResourcesLoader.h"
#include "social/SocialNetwork.h"

#include <set>

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using namespace testing;

TEST(StaticCollection, LogsAMissingKeyOnceAndAnswersWithThePlaceholder)
{
    PlayerGame game;
    const StaticData& tables = Game::Static();

    // Id 0 stands for no item and gives null without an error. Passing false to Get makes a lookup
    // for an unknown id just as quiet.
    EXPECT_EQ(tables.Items[0], nullptr);
    EXPECT_EQ(tables.Items.Get(777, false), nullptr);
    EXPECT_THAT(game.TakeErrors(), IsEmpty());

    // The second pass repeats each lookup, yet the list below has one line for each missing key.
    for (int twice = 0; twice < 2; ++twice)
    {
        EXPECT_EQ(tables.Items[777], tables.Items.UnknownItem());
        EXPECT_EQ(tables.Items["nothing"], tables.Items.UnknownItem());
        // Quests have no placeholder, so a missing one is null, but it is logged all the same.
        EXPECT_EQ(tables.Quests[777], nullptr);
    }
    EXPECT_THAT(game.TakeErrors(), ElementsAre("Element '777' not found in collection Items",
                                               "Element 'nothing' not found in collection Items",
                                               "Element '777' not found in collection Quests"));
    EXPECT_EQ(tables.Items.UnknownItem()->Id, CASH);
    // The placeholder carries the id of the soft money but is not taken for it, so an unknown item
    // does not pass as cash.
    EXPECT_FALSE(tables.Items.UnknownItem()->IsMoney1());
}

TEST(StaticCollection, IsBuiltFromJsonWholeOrNotAtAll)
{
    PlayerGame game;
    Quests quests(RawJson::Parse(R"({"4": {"id": 4}, "2": {"id": 2}})"));
    // Rows keep the order of the file, 4 before 2, and are not sorted by id.
    EXPECT_THAT(quests.All(), ElementsAre(quests[4], quests[2]));

    // Row 1 is sound and row 3 is not. The collection still has its two old rows afterwards, so
    // the sound row was not merged before the error.
    EXPECT_THROW(quests.Update(RawJson::Parse(R"({"1": {"id": 1}, "3": {"data": "many"}})")), JsonError);
    EXPECT_THAT(game.TakeErrors(), SizeIs(1));
    EXPECT_THAT(quests.All(), SizeIs(2));

    const StaticCollectionList<Quest> list(RawJson::Parse(R"({"first": {"id": 9}})"));
    // The list finds a row by the id inside it, 9, and not by its key "first".
    EXPECT_EQ(list[9], &list.All.front());
}

TEST(StaticData, FailsTheLoadWithoutTheSoftMoney)
{
    // Started and not Loaded, because this load cannot succeed and there would be no loaded state
    // to reach.
    PlayerGame game({{"grp_1/items", R"({"2": {"id": 2, "#id": "Money2"}})"}}, StartUntil::Started);
    game.Wait(8);

    EXPECT_FALSE(game.IsLoaded());
    EXPECT_THAT(game.TakeErrors(), Contains(HasSubstr("has no \"Money1\"")));
}

TEST(StaticData, TakesWhatAGroupLacksOrHasDamagedFromTheBuiltInFiles)
{
    PlayerGame game;
    // Each file saved for this group is a different case: settings that are sound, quests with a
    // damaged row, texts without the one asked for, too few locations, and an item whose id, 9,
    // differs from its key, 2.
    FileVersionsByGroup& group = FileResourcesLoader::GetGroup(5);
    group.SaveFileWithVersion("sett", R"({"grp": 5, "quest_count": 2})", 100);
    group.SaveFileWithVersion("quests", R"({"1": {"data": "many"}})", 100);
    group.SaveFileWithVersion("lang_en", R"({"other": {}})", 100);
    group.SaveFileWithVersion("locations", R"({"1": {"id": 1}})", 100);
    group.SaveFileWithVersion("items", R"({"1": {"id": 1, "#id": "Money1"}, "2": {"id": 9}})", 100);

    // A separate object, so that Game::Static() stays as it was and serves as the measure below.
    StaticData tables;
    tables.ChangeGroup(5);
    const Promise<> loaded = tables.GetStaticDataAfterChangeGroup(nullptr);
    ASSERT_TRUE(game.WaitUntil([&] { return loaded.IsResolved(); }));

    EXPECT_EQ(tables.LoadedGroup(), 5);
    // The sound settings file is used, so falling back is decided for each file and not for the
    // group as a whole.
    EXPECT_EQ(tables.Settings().QuestsPerDay, 2);
    // The ten built-in quests, where the damaged file had a single row.
    EXPECT_THAT(tables.Quests.All(), SizeIs(10));
    EXPECT_EQ(Game::Localize("item_1"), Game::Static().Items.Money1()->Name());
    EXPECT_TRUE(Game::Localization().ContainsKey("item_1"));
    EXPECT_EQ(tables.MapDatas.All().size(), Game::Static().MapDatas.All().size());
    EXPECT_EQ(tables.Items.All().size(), Game::Static().Items.All().size());
    EXPECT_THAT(game.TakeErrors(), SizeIs(2));
    EXPECT_EQ(Preferences::Get().GetInt("grp"), 5);

    float progress = 0;
    // The group is already loaded, so the promise is resolved on return and the progress goes
    // straight to 1.
    EXPECT_TRUE(tables.GetStaticDataAfterChangeGroup([&](float share) { progress = share; }).IsResolved());
    EXPECT_EQ(progress, 1);
}

/// Downloads the built-in copy of a table, changed, as newer than the last one.
void Download(const char* table, const std::function<void(Json&)>& change)
{
    FileVersionsByGroup& tables = FileResourcesLoader::GetGroup(1);
    // Starts from the built-in text each time, so a second download of a table replaces the
    // changes of the first and does not add to them.
    Json rows = ParseJson(tables.LoadTextFromResources(table).value());
    change(rows);
    // One above the highest version known, so that the next start prefers this file.
    tables.SaveFileWithVersion(table, JsonText(rows), tables.GetMax(table) + 1);
}

/// A copy of a built-in row under another id and code, as the server would add one.
void AddCopy(Json& rows, const std::string& of, int id, const char* code)
{
    // All other fields stay those of the source row. The id has to match the new key, and the code
    // must differ from the source's.
    Json& row = rows[std::to_string(id)] = rows[of];
    row["id"] = id;
    row["#id"] = code;
}

TEST(StaticData, ADownloadedTableThatRetiresOrRecodesRowsIsTakenAndThePlayerKeepsWhatTheyHold)
{
    // An optional, so that Restart can put a new game in place of the old one.
    std::optional<TestGame> game(std::in_place);
    ASSERT_TRUE(AutoPlayer(*game).PlayUntilStep(3, 300));
    const int lastShop = ShopCount();
    // The first id after the built-in shops, so it cannot clash with one of them.
    const int extraShop = lastShop + 1;

    // Rows of the server's own, which the player comes to hold: an item, a stand in the first shop and a location.
    Download("items", [](Json& rows) { AddCopy(rows, "22", 29, "extra_boost"); });
    Download("entity", [](Json& rows) { AddCopy(rows, "102", 130, "ExtraStand"); });
    Download("locations", [&](Json& rows) { AddCopy(rows, std::to_string(lastShop), extraShop, "Extra"); });
    Restart(game);
    // Makes sure the first download was taken; otherwise the player would hold nothing of the
    // added rows and the rest would prove nothing.
    ASSERT_TRUE(Game::Static().Items.Get(29, false));
    LocalServiceProvider::Current().Data().GetItems().AddItem(29, 3);
    LocalServiceProvider::Current().Commit();
    game->Frames();
    // Objects in the stored map are found by their code, not by the id 130.
    ASSERT_TRUE(LocalServiceProvider::Current().Data().GetMaps().Maps.ValueOr(1)->Objects.contains("ExtraStand"));

    // Then the server retires them, with built-in rows of each table, and calls others otherwise.
    Download("items", [](Json& rows) {
        // Row 29 was only in the earlier download, while 22 is built in. Row 23 stays but gets
        // another code, which must be treated like a missing row.
        rows.erase("29");
        rows.erase("22");
        rows["23"]["#id"] = "cash_boost";
    });
    Download("entity", [](Json& rows) {
        rows.erase("130");
        rows.erase("102");
        rows["104"]["#id"] = "ThirdStand";
    });
    Download("locations", [&](Json& rows) {
        rows.erase(std::to_string(extraShop));
        rows.erase(std::to_string(lastShop));
    });
    // Compared after each start, to show that the downloaded file is still the one in use and was
    // not dropped for the built-in one.
    const std::int64_t version = FileResourcesLoader::GetGroup(1).GetMax("items");
    // The first start meets the changed tables and warns; the second meets the same tables and
    // must stay quiet.
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(fmt::format("start {}", start));
        // The start is split in two so that the listener is in place before the tables are loaded;
        // warnings from a start in one go would be missed.
        Restart(game, {.Until = StartUntil::Hosted});
        std::vector<std::string> warnings;
        game->Host().Engine().Logged.Add([&](const LogLine& line) {
            if (line.Level == LogLevel::Warning && Strings::Contains(line.Text, "rows"))
                warnings.push_back(line.Text);
        });
        game->Start(StartUntil::Playing);

        // The downloaded tables are taken, and what the game and the player's shops name of the built-in rows stays.
        const StaticData& tables = Game::Static();
        EXPECT_EQ(FileResourcesLoader::GetGroup(1).GetMax("items"), version);
        EXPECT_FALSE(tables.Items.Get(29, false));
        // Rows 22 and 23 are back with their built-in codes although the download lacks the one
        // and renames the other. Row 29 has no built-in counterpart and stays away.
        EXPECT_EQ(tables.Items.Get(22, false)->ModelId, "speed_boost");
        EXPECT_EQ(tables.Items.Get(23, false)->ModelId, "money_boost");
        EXPECT_EQ(tables.Entities.Get(102, false)->ModelId, "StandShoe");
        EXPECT_EQ(tables.Entities.Get(104, false)->ModelId, "StandShoe3");
        EXPECT_FALSE(tables.Entities.Get(130, false));
        EXPECT_TRUE(tables.MapDatas.Get(lastShop, false));
        EXPECT_FALSE(tables.MapDatas.Get(extraShop, false));
        // A row with a changed code is reported as lacking, together with those removed. The last
        // warning gathers what the player holds of rows that now exist nowhere.
        if (start == 1)
            EXPECT_THAT(warnings, UnorderedElementsAre(
                                      HasSubstr("\"items\" lacks the built-in rows 22, 23"),
                                      HasSubstr("\"entity\" lacks the built-in rows 102, 104"),
                                      HasSubstr(fmt::format("\"locations\" lacks the built-in rows {}", lastShop)),
                                      AllOf(HasSubstr("item 29"), HasSubstr("entity 130"),
                                            HasSubstr(fmt::format("location {}", extraShop)))));
        else
            EXPECT_THAT(warnings, IsEmpty());

        // What the player holds of the retired rows is kept, and play goes on without it.
        EXPECT_TRUE(AutoPlayer(*game).PlayUntil([&] { return game->TutorStep() >= 5; }, 180)) << game->TutorStep();
        const BaseApiResponse& stored = LocalServiceProvider::Current().Data();
        // Checked after more play, so saving the profile again has not dropped the item, the stand
        // or the location either.
        EXPECT_EQ(stored.User->Items->GetCount(29), 3);
        EXPECT_TRUE(stored.User->Maps->Maps.ValueOr(1)->Objects.contains("ExtraStand"));
        EXPECT_TRUE(stored.User->Maps->Maps.contains(extraShop));
    }
}

// An entry names an item or another drop in "it", its amount in "cnt" and its chance in percent in
// "prc". Drop 1 has a condition and gives exactly one entry; drop 2 has none and tests each
// entry's chance. Drop 3 refers to a drop that does not exist, and drops 4 and 5 refer to each
// other.
constexpr const char* DROPS = R"({
    "1": {"id": "1", "condition": 1, "it": {"1": "items:1", "2": "items:2"}, "cnt": {"1": 10, "2": 5},
          "prc": {"1": 30, "2": 70}},
    "2": {"id": "2", "it": {"1": "items:1", "2": "items:2", "3": "items:3"}, "cnt": {"1": 1, "2": 1, "3": 1},
          "prc": {"1": 100, "2": 50, "3": 10}},
    "3": {"id": "3", "it": {"1": "items:1", "2": "drops:1", "3": "drops:404"}, "cnt": {"1": 7, "2": null},
          "prc": {"1": 100, "2": 100, "3": 100}},
    "4": {"id": "4", "it": {"1": "items:2", "2": "drops:5"}, "cnt": {"1": 3}, "prc": {"1": 100, "2": 100}},
    "5": {"id": "5", "it": {"1": "drops:4"}, "prc": {"1": 100}}
})";

TEST(Drop, RollsByItsCondition)
{
    // Positions of the bank refer to drops by id, so the bank is emptied when the drops are
    // replaced.
    PlayerGame game({{"grp_1/drops", DROPS}, {"grp_1/bank", "{}"}});
    const Drops& drops = Game::Static().Drops;

    int gems = 0;
    std::map<std::size_t, int> sizes;
    for (int roll = 0; roll < 1000; ++roll)
    {
        const ItemCounts one = drops[1]->GenerateForUser();
        ASSERT_THAT(one, ElementsAre(AnyOf(ItemCount(CASH, 10), ItemCount(GEMS, 5))));
        gems += one.front().ItemId == GEMS;

        // One roll serves all entries, so a rare one never comes without the commoner ones.
        const ItemCounts each = drops[2]->GenerateForUser();
        // Entries have the ids 1, 2 and 3 in order of falling chance, so the last id equals the
        // size only if none was skipped. A roll of 30 is within 100 and 50 but not within 10,
        // which gives two items ending in id 2.
        ASSERT_EQ(each.back().ItemId, std::ssize(each));
        ++sizes[each.size()];
    }
    // Gems have a chance of 70 in 100, so about 700 of 1000 rolls. The standard deviation is about
    // 14.5, which makes the tolerance of 50 more than three of them.
    EXPECT_NEAR(gems, 700, 50);
    // Only the first entry comes when the roll misses 50 percent, so in half of the rolls; all
    // three come in a tenth.
    EXPECT_NEAR(sizes[1], 500, 50);
    EXPECT_NEAR(sizes[3], 100, 40);
}

TEST(Drop, FollowsOtherDropsButNotItself)
{
    PlayerGame game({{"grp_1/drops", DROPS}, {"grp_1/bank", "{}"}});
    const Drops& drops = Game::Static().Drops;

    EXPECT_THAT(drops[3]->GetItems(), ElementsAre(ItemCount(CASH, 7)));
    // The two amounts of cash, 7 of its own and 10 from drop 1, stay separate entries and are not
    // summed.
    EXPECT_THAT(drops[3]->GetItems(true, false), ElementsAre(ItemCount(CASH, 7), ItemCount(CASH, 10)));
    EXPECT_THAT(drops[3]->GetItems(false, true), ElementsAre(ItemCount(GEMS, 5)));
    // Its own cash and the one entry rolled from drop 1. The unknown drop 404 adds nothing.
    EXPECT_THAT(drops[3]->GenerateForUser(), SizeIs(2));

    // Drop 4 gives its 3 gems and goes on to drop 5, which leads back to 4. The second visit is
    // cut off with an error, and the gems are kept.
    EXPECT_THAT(drops[4]->GenerateForUser(), ElementsAre(ItemCount(GEMS, 3)));
    EXPECT_THAT(game.TakeErrors(), ElementsAre("Drop 4 contains itself"));
    // An item that is not given by a number fails the reading; it is not skipped.
    EXPECT_THROW(FromJsonText<StaticRows<Drop>>(R"({"1": {"it": {"1": "items:five"}}})"), JsonError);
}

TEST(ItemCount, ShowsMergesAndTurnsIntoItsAlternative)
{
    PlayerGame game;
    // Soft money shows its plain amount, other items a factor. A single item and an item with id 0
    // show no text.
    EXPECT_EQ(ItemCount(CASH, 1500).GetCountAsText(true), "1500");
    EXPECT_EQ(ItemCount(GEMS, 2).GetCountAsText(true), "x2");
    EXPECT_EQ(ItemCount(GEMS, 1).GetCountAsText(true), "");
    EXPECT_EQ(ItemCount(0, 5).GetCountAsText(false), "");

    const auto either = FromJsonText<ItemCount>(R"({"id": 3, "cnt": 1, "icon": "x", "alt": {"id": 1, "cnt": 9}})");
    // The player has no item 3 yet, so the main choice stands, written without its icon and
    // alternative. Once one is owned, the alternative of 9 cash takes its place.
    EXPECT_EQ(ToJsonText(either.CheckAlternatives()), R"({"id":3,"cnt":1})");
    Own(3, 1);
    EXPECT_EQ(either.CheckAlternatives(), ItemCount(CASH, 9));

    using namespace ItemCountExtension;
    ItemCounts counts{{CASH, 10}, {3, 1}};
    // Cash becomes 10 + 5 = 15, item 3 comes to 1 - 1 = 0 and is dropped, and the gems are added
    // at the end. The list passed in is itself changed, which the next step relies on.
    EXPECT_THAT(MergeItemCounts(counts, {{CASH, 5}, {3, -1}, {GEMS, 3}}),
                ElementsAre(ItemCount(CASH, 15), ItemCount(GEMS, 3)));
    // Takes no more than there is: 8 gems are asked for and 3 come. The result follows the order
    // of the list, not of the request, and 15 - 4 = 11 cash stay behind.
    EXPECT_THAT(Extract(counts, {{GEMS, 8}, {CASH, 4}}), ElementsAre(ItemCount(CASH, 4), ItemCount(GEMS, 3)));
    EXPECT_THAT(counts, ElementsAre(ItemCount(CASH, 11)));
    // Duplicates are summed at the place of the first one: 1 + 3 = 4 gems, ahead of the cash.
    EXPECT_THAT(GetUniqueItemCounts({{GEMS, 1}, {CASH, 2}, {GEMS, 3}}),
                ElementsAre(ItemCount(GEMS, 4), ItemCount(CASH, 2)));
    // The player owns one of item 3 from above, and it counts against each entry: 4 - 1 leaves 3,
    // while 1 - 1 leaves nothing and the entry goes.
    EXPECT_THAT(PlayerNeededAmount({{3, 4}, {3, 1}}), ElementsAre(ItemCount(3, 3)));
}

TEST(OfflineRewards, KeepsWithinItsTable)
{
    // Rows exist for shops 1 and 5 only, and "note" is not a row, so it must not disturb the
    // reading.
    PlayerGame game(
        {{"grp_1/passive_income", R"({"1": {"per_minute": [3, 5]}, "5": {"per_minute": [90]}, "note": 1})"}});
    const OfflineRewards& rewards = Game::Static().OfflineRewards;

    EXPECT_EQ(rewards.GetIncome(1, 1), 5);
    // A shop beyond the last row takes the last one, and one below the first takes the first: 7
    // reads row 5, and -1 reads row 1. Count does not stretch in this way.
    EXPECT_EQ(rewards.GetIncome(7, 0), 90);
    EXPECT_EQ(rewards.GetIncome(-1, 1), 5);
    EXPECT_EQ(rewards.Count(1), 2);
    EXPECT_EQ(rewards.Count(5), 1);
    // Only the rows' own shops have levels to show, the foyer none.
    for (const int outside : {-1, 0, 6, 7, 999})
        EXPECT_EQ(rewards.Count(outside), 0) << outside;
    // Row 1 has levels 0 and 1 only. Shop 3 lies between the rows but has none itself, and gets no
    // neighbour's income.
    EXPECT_EQ(rewards.GetIncome(1, 2), 0);
    EXPECT_EQ(rewards.GetIncome(3, 0), 0);
    // Many more lookups than two were made above, so shops outside the table are not errors in
    // themselves.
    EXPECT_THAT(game.TakeErrors(), SizeIs(2));
}

TEST(BuiltInStaticData, ListsTheVersionOfEveryFileAndNoOther)
{
    TestEngine engine;
    // The two version lists do not list themselves, so they are put in beforehand.
    std::set<std::string> listed{"Static/files_crc", "Static/grp_1/files_crc"};
    for (const std::string folder : {"Static/", "Static/grp_1/"})
    {
        for (const auto& [name, version] : Content::ReadRecord<FileVersions>(folder + "files_crc.json"))
        {
            EXPECT_GT(version, 0) << name;
            listed.insert(folder + name);
        }
    }
    // Compared as whole sets: a file without a version fails, and so does a version without a
    // file.
    EXPECT_THAT(Content::List("Static", ".json"), UnorderedElementsAreArray(listed));
}

TEST(BuiltInStaticData, HasNoMisspeltKeyAndKeysEveryRowByItsId)
{
    TestEngine engine;
    // The type_identity argument only carries the row type, so that one lambda can check each kind
    // of table.
    const auto check = []<class Row>(const std::string& name, std::type_identity<Row>) {
        for (const auto& [id, row] : Content::ReadRecord<StaticRows<Row>>("Static/grp_1/" + name + ".json"))
            EXPECT_EQ(row->Id, id) << name;
    };
    check("items", std::type_identity<Item>());
    check("entity", std::type_identity<Entity>());
    check("locations", std::type_identity<MapData>());
    check("shop", std::type_identity<ShopItem>());
    check("bank", std::type_identity<StaticBankItem>());
    check("bank_packs", std::type_identity<StaticBankPack>());
    check("quests", std::type_identity<Quest>());
    check("passive_income", std::type_identity<OfflineReward>());
    // Drops and settings are only read through; their ids are not compared with keys here.
    EXPECT_NO_THROW(Content::ReadRecord<StaticRows<Drop>>("Static/grp_1/drops.json"));
    EXPECT_NO_THROW(Content::ReadRecord<Settings>("Static/grp_1/sett.json"));
}

TEST(BuiltInStaticData, SellsEveryBoosterForGemsAndForAnAdvert)
{
    PlayerGame game;
    const StaticData& tables = Game::Static();
    const Settings& settings = Game::Settings();

    for (const Item* boost : tables.Items.GetAllByType(ItemType::MAP_BOOST))
    {
        // These two are sold by the lists of steps in the settings, which are checked below.
        if (boost == tables.Items.BoostMoney() || boost == tables.Items.BoostPremiumVisitor())
            continue;
        EXPECT_TRUE(tables.Shop.GetByItemWithAd(boost, true)) << boost->ModelId;
        EXPECT_TRUE(tables.Shop.GetByItemWithAd(boost, false)) << boost->ModelId;
    }

    for (const auto* lists : {&settings.MoneyPocketList, &settings.PremiumVisitorList})
    {
        for (const std::vector<Settings::Entry>& steps : *lists)
        {
            EXPECT_THAT(steps, Not(IsEmpty()));
            for (const Settings::Entry& step : steps)
            {
                // A step without one of the two keys makes at() throw, which fails the test.
                const ShopItem* forGems = tables.Shop[step.at("m2")];
                const ShopItem* forAdvert = tables.Shop[step.at("ad")];
                // Stops here because the checks that follow dereference both.
                ASSERT_TRUE(forGems && forAdvert);
                EXPECT_EQ(forGems->Price().ItemId, GEMS);
                EXPECT_TRUE(forAdvert->IsAd());
                // Paying gems must bring the same amount of cash as watching the advert of the
                // same step.
                EXPECT_EQ(forGems->BuyItemCount(), ItemCount(CASH, forAdvert->Count));
                // Weight and rate must both count for the premium visitor's steps, and their
                // product must not be positive for the money pocket's.
                EXPECT_EQ(forGems->Weight * forGems->Rate > 0, lists == &settings.PremiumVisitorList);
            }
        }
    }
}

TEST(BuiltInStaticData, FillsTheBankInEveryShopAndOnEveryNetwork)
{
    PlayerGame game;
    // A network may have data of its own, but it has to lead to the same drop as the position's
    // general data.
    for (const StaticBankItem* position : Game::Static().Bank.All())
        for (const char* network : {"and_ru", "vk", "ok", "fb", "fb_2", "mm", "wnds", "local"})
            EXPECT_EQ(position->SnDatas.ValueOr(network).DropId, position->SnData.DropId) << position->Id << network;

    for (int shop = 1; shop <= ShopCount(); ++shop)
    {
        for (const Pack pack : ALL_PACKS)
            EXPECT_THAT(Game::User().Bank().GetPack(pack, shop)->BuyItems, SizeIs(pack == Pack::Vip ? 4 : 2));
        // Each shop needs at least one tile of its own with a positive position, or its bank would
        // have nothing placed for it.
        EXPECT_THAT(Game::User().BankPacks().All(), Contains(AllOf(Field(&UserBankPackItem::EndLevel, shop),
                                                                   Field(&UserBankPackItem::ShopPos, Gt(0)))));
    }
    for (const UserBankPackItem& tile : Game::User().BankPacks().All())
    {
        // A tile needs something to show and a way to pay: a price of its own or a position of the
        // bank.
        EXPECT_TRUE(tile.MainItemCount() && (tile.Price || tile.BankItem())) << tile.Id;
        EXPECT_TRUE(Content::Find("bank/" + tile.Icon + ".svg")) << tile.Icon;
    }
}

TEST(BuiltInStaticData, OffersSkinsOfOnePriceOfWhichThePaidOnesGiveMoreValue)
{
    PlayerGame game;
    for (const Entity* entity : Game::Static().Entities.All())
    {
        for (const EntityLevel& level : entity->Levels)
        {
            // With fewer than two skins there is no choice to compare.
            if (level.Skins.size() < 2)
                continue;
            SCOPED_TRACE(entity->ModelId + " level " + std::to_string(level.Id));
            // The indexes below rely on exactly three skins in the order free, gems, advert, so a
            // different number must end the test first.
            ASSERT_EQ(level.Skins.size(), 3u);
            const ItemSkin &free = level.Skins[0], &gems = level.Skins[1], &advert = level.Skins[2];
            EXPECT_TRUE(!free.GemsUnlock && !free.AdvertisingId);
            EXPECT_TRUE(gems.GemsUnlock && advert.AdvertisingId);

            // A sale and a machine's fee pay the level's price whichever skin was chosen, so no card may promise
            // more: the skins of a level differ in their looks and in the factor of staff, rooms and the copter.
            for (const ItemSkin& skin : level.Skins)
            {
                EXPECT_EQ(skin.ProductMoney.Count, level.GetProducedMoney(false));
                EXPECT_EQ(skin.ProductMoneyVip.Count, level.GetProducedMoney(true));
            }
            // A free skin with the value 0 has no factor to compare. Otherwise the values must
            // rise from free to advert to gems, with no two equal.
            if (free.Value != 0)
            {
                EXPECT_LT(free.Value, advert.Value);
                EXPECT_LT(advert.Value, gems.Value);
            }
        }
    }
}

TEST(BuiltInStaticData, LetsEveryLevelBeReachedAndEveryProductEarn)
{
    PlayerGame game;
    const StaticData& tables = Game::Static();
    for (const Item* item : tables.Items.All())
    {
        // A missing text or picture would only come to light when the item is shown.
        EXPECT_TRUE(Game::Localization().ContainsKey("item_" + std::to_string(item->Id))) << item->ModelId;
        EXPECT_TRUE(Content::Find(item->IconPath() + ".svg")) << item->ModelId;
    }
    EXPECT_TRUE(tables.Entities[Game::Settings().QuestsUnlockEntity]);
    EXPECT_TRUE(tables.Entities[Game::Settings().ShopUnlockEntity]);

    for (const Entity* entity : tables.Entities.All())
    {
        SCOPED_TRACE(entity->ModelId);
        EXPECT_TRUE(entity->MapData());
        for (const EntityLevel& level : entity->Levels)
            for (const EntityLevel* unlocked : level.UnlockEntities())
                EXPECT_TRUE(unlocked && unlocked->Entity->LocationId == entity->LocationId);

        for (const Item* product : entity->Products())
        {
            // A product is earned through its storage, so that storage has to be in the same
            // location as the entity that offers the product.
            const Entity* storage = tables.Entities.GetStorageByProduct(product);
            ASSERT_TRUE(storage && storage->LocationId == entity->LocationId);
            for (const EntityLevel& level : storage->Levels)
                EXPECT_GT(level.GetProducedMoney(false), 0);
        }
    }
}

}
}
