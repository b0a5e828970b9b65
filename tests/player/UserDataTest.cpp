/*
 * Drives the player's data through a running game: the registration record, items in flight, the
 * shop, the settings and the answers that the server sends. A test applies an answer as JSON text
 * or calls a method on the player, lets game time pass where the effect comes later, and then
 * compares the live player with the stored profile, the open windows and the logged errors.
 * Several tests reload the game to see what was really stored. A reload or a change of account
 * replaces the player object, so the player is fetched again from Game afterwards.
 */
#include "PlayerGame.h"

#include "core/GameReloader.h"
#include "foundation/GameLogger.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/ProtectedStorage.h"
#include "player/GameChecks.h"
#include "player/UserSettings.h"
#include "player/UserShop.h"
#include "server/GameServer.h"
#include "ui/windows/WindowsController.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using namespace testing;

// Waits for the old session to go before it waits for the new one. With the second wait alone, a
// game that has not yet begun to unload would count as reloaded at once. A failed ASSERT leaves
// this helper, not the test that called it.
void AwaitReload(TestGame& game)
{
    ASSERT_TRUE(game.WaitUntil([&] { return !game.IsLoaded(); }));
    ASSERT_TRUE(game.WaitUntil([&] { return game.IsLoaded(); }));
}

TEST(UserRegisterData, FillsADamagedRecordFromItsMirrorAndKeepsKeysOutOfThePreferences)
{
    // The game is started only as far as the hosted stage, so the test can work on the
    // registration record by itself.
    TestGame game({.Until = StartUntil::Hosted});
    UserRegisterData first;
    first.InitCurrent();
    EXPECT_FALSE(first.HasValidUid());
    // With nothing stored yet, InitCurrent writes a record with the uid "-1", which does not count
    // as valid.
    EXPECT_EQ(ProtectedStorage::Get().Read("register_data"), R"({"uid":"-1"})");

    first.SetIsGDPRConfirmed(true);
    first.Register("device", "device-secret", true);
    // One that the server knows: else the next load would register again.
    const server::Credentials account = game.Server().CreateAccount();
    first.ChangeUid(account.Id, account.Key);
    // The consent given above belonged to the previous account and does not carry over to the new
    // one.
    EXPECT_FALSE(first.IsGDPRConfirmed());
    EXPECT_FALSE(Preferences::Get().HasKey("auth_key") || Preferences::Get().HasKey("mauth_key"));

    const auto whole = ProtectedStorage::Get().Read("register_data");
    // The text breaks off inside an array, so it cannot be parsed. The second object has to
    // recover the key from the mirror and write the full record back.
    ProtectedStorage::Get().Write("register_data", "{\"uid\": [");
    UserRegisterData second;
    second.InitCurrent();
    EXPECT_EQ(second.AuthKey(), account.Key);
    EXPECT_EQ(ProtectedStorage::Get().Read("register_data"), whole);

    // This object was made for uid 99 and is not the current registration, so changing its key
    // must leave the stored record alone.
    UserRegisterData("99").ChangeUid("99", "somebody-else");
    EXPECT_EQ(ProtectedStorage::Get().Read("register_data"), whole);
}

TEST(UserData, TakesOnlyItsOwnRecordsAndKeepsNamesThatOneLeavesEmpty)
{
    PlayerGame game;
    UserData& user = Game::User();
    EXPECT_EQ(user.FullName(), "Player_" + user.Uid());
    // This player is another user, kept alive by the local variable while the answers arrive. The
    // first answer renames it to "Bo", but its 5 cash must not reach the own player, and it gets
    // no parts.
    const auto other =
        UserData::FromServerUser(FromJsonText<std::shared_ptr<ServerUser>>(R"({"info": {"uid": "777"}})"));

    // Doubled braces are literal ones for fmt; the single pair takes the own uid. The null entry
    // for 778 must not stop the records around it.
    ApplyAnswer(fmt::format(R"({{"users": {{"777": {{"info": {{"fn": "Bo"}}, "items": {{"1": 5}}}}, "778": null,
                                 "{}": {{"info": {{"fn": "Ann", "ln": "Lee", "coll_cards": 3}}}}}}}})",
                            user.Uid()));
    // An empty first name does not overwrite "Ann". The answer carries the total of 10 cards but
    // no collected count, so the 3 from before stays and the statistic reads "3/10".
    ApplyAnswer(R"({"user": {"info": {"fn": "", "coll_cards_all": 10}}})");

    EXPECT_EQ(user.FullName(), "Ann Lee");
    EXPECT_EQ(user.InfoStats().GetCollectionsCardsStat(), "3/10");
    EXPECT_EQ(StoredProfile().GetInfo().CollCards, 3);
    EXPECT_EQ(user.Items().Money1(), 0);
    EXPECT_EQ(other->FullName(), "Bo");
    EXPECT_FALSE(other->HasParts());
}

TEST(UserData, HandsOutADropThatCameDuringTheLoadOnce)
{
    PlayerGame game({}, StartUntil::Started);
    // The user exists at this point but the load is unfinished, which is the moment at which the
    // drops have to arrive.
    ASSERT_TRUE(game.WaitUntil(Game::HasUser));
    Game::User().OnServerDrop(
        {{.Items = {{CASH, 40}}}, {.Items = {{3, 2}}, .IsHidden = true, .NeedAddToUserItems = true}});
    game.Start(StartUntil::Loaded);
    game.Wait(5);

    // Exactly 40 and 2 show that a drop received during the load is neither lost nor handed out a
    // second time when the load ends.
    EXPECT_EQ(Holding(CASH), Both(40));
    EXPECT_EQ(Holding(3), Both(2));
}

TEST(UserData, DeletesTheAccountOnlyForTheRightWordAndWithTheServersConsent)
{
    TestGame game;
    const std::string uid = Game::User().Uid();
    game.Server().RecordRequests();

    // The capital letter makes this the wrong word, so no request goes out. The single "unlink"
    // request counted below comes from the next call.
    Game::User().RemoveProfile("Delete");
    game.Server().AnswerWith("unlink", R"({"success": false})");
    Game::User().RemoveProfile("delete");
    // Gives the refusal time to arrive; without the wait, an unchanged uid would prove nothing.
    game.Wait(3);
    EXPECT_THAT(game.Server().Requests("unlink"), SizeIs(1));
    EXPECT_EQ(Game::User().Uid(), uid);
    // A refused deletion must also release its lock, or the player could not go on.
    EXPECT_THAT(game.Locks(), IsEmpty());

    Game::User().RemoveProfile("delete");
    AwaitReload(game);
    EXPECT_NE(Game::User().Uid(), uid);
}

TEST(UserItems, ShowsARewardOnlyWhenItLandsWhateverArrivesMeanwhile)
{
    PlayerGame game;
    UserItems& items = Game::User().Items();
    int allLanded = 0;
    items.OnAllDropFinishEvent.Add([&] { ++allLanded; });

    Own(CASH, 180);
    items.OnDropStart({CASH, 50});
    items.OnDropStart({CASH, 30});
    // The server's count of 180 already includes the 80 in flight, so 180 - 50 - 30 = 100 is
    // shown. An answer in between must not reveal the reward early.
    ApplyAnswer(R"({"user": {"items": {"1": 180}}})");
    EXPECT_EQ(items.Money1(), 100);
    // The last argument decides whether items in flight count: without them 100 is too little for
    // 180, with them it is exactly enough.
    EXPECT_FALSE(Game::Checks().EnoughItems(ItemCount(CASH, 180), false, false));
    EXPECT_TRUE(Game::Checks().EnoughItems(ItemCount(CASH, 180), false, true));

    items.OnDropFinish({CASH, 50});
    // One reward is still on its way after the first landing, so the event waits for the second
    // and fires once.
    EXPECT_EQ(allLanded, 0);
    items.OnDropFinish({CASH, 30});
    EXPECT_EQ(Holding(CASH), Both(180));
    EXPECT_EQ(allLanded, 1);
}

TEST(UserItems, NeverShowsAnUnknownItemAsCash)
{
    PlayerGame game;
    Own(CASH, 100);

    Game::User().OnServerDrop({FromJsonText<ServerDrop>(R"({"drop": [{"id": 777, "cnt": 40}]})")});
    // Checked right after the drop and again once it has landed, because cash must not change at
    // either moment. The item is counted under its own id, and one error names it.
    EXPECT_EQ(Holding(CASH), Both(100));
    game.Wait(4);

    EXPECT_EQ(Holding(CASH), Both(100));
    EXPECT_EQ(Holding(777), Both(40));
    EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("'777'")));
}

TEST(UserItems, TakesALinkedItemInPlaceOfItself)
{
    // Item 7 stands for 3600 of Money2. Item 8 points to "gone", which is not in the table.
    PlayerGame game({{"grp_1/items", R"({"1": {"id": 1, "#id": "Money1"}, "2": {"id": 2, "#id": "Money2"},
        "7": {"id": 7, "#id": "hour", "time_item": "Money2", "val": 3600}, "8": {"id": 8, "time_item": "gone", "val": 1}})"},
                     {"grp_1/bank", "{}"},
                     {"grp_1/bank_packs", "{}"}});
    UserItems& items = Game::User().Items();
    Own(GEMS, 10000);

    items.AddItems(ItemCount(7, 2));
    // Adding raised the item's own counter to 2. Removing takes the linked item instead: 2 * 3600
    // = 7200 leaves 2800 of the 10000 gems, and the own counter stays at 2.
    items.RemoveItems(7, 2);
    // The link leads nowhere, so an error is logged and no other balance pays for it, cash
    // included.
    items.RemoveItems(8, 5);

    // A reward of linked items in flight is held back from its own counter only.
    items.OnDropStart(ItemCount(7, 1));
    EXPECT_EQ(items.GetCount("hour"), 1);
    EXPECT_EQ(items.Money2(), 2800);
    items.OnDropFinish(ItemCount(7, 1));

    EXPECT_EQ(items.GetCount("hour"), 2);
    EXPECT_EQ(items.Money2(), 2800);
    EXPECT_EQ(items.Money1(), 0);
    EXPECT_THAT(game.TakeErrors(), Contains(HasSubstr("'gone'")));
}

TEST(UserShop, RejectsWhatItCannotSellAndChangesNothing)
{
    PlayerGame game;
    UserShop& shop = Game::User().Shop();
    const ShopItem& cash = *Game::Static().Shop[1];
    const int price = cash.Price().Count;

    // The gems cover the price exactly once, so the call with 3 is rejected, and the later
    // purchase leaves nothing for another.
    Own(GEMS, price);
    EXPECT_TRUE(shop.BuyItemWithParams(cash, 3, true, false, false).IsRejected());
    EXPECT_TRUE(shop.BuyItem(*Game::Static().Shop["speed_boost_ad"], false).IsRejected());
    EXPECT_EQ(Holding(GEMS), Both(price));
    // The rejected calls open no window, whereas the failed purchase further down opens the bank.
    // The promises are settled on return, so no waiting is needed.
    EXPECT_THAT(game.Windows(), IsEmpty());

    EXPECT_TRUE(shop.BuyItem(cash, true).IsResolved());
    EXPECT_TRUE(shop.BuyItem(cash, true).IsRejected());
    EXPECT_TRUE(game.Shows("BankWindow"));
    EXPECT_EQ(Holding(CASH), Both(cash.Count));
    EXPECT_EQ(Holding(GEMS), Both(0));
}

TEST(UserSettings, StoresItsKeysAsOlderProfilesSpellThem)
{
    PlayerGame game;
    UserSettings& settings = Game::User().Settings();
    // Starts from an empty map, so the text at the end holds just what the setters below wrote.
    StoredProfile().GetSettings().clear();

    // Setting a value that equals its default writes no key, and neither does the prompt mark for
    // NoAds. The Vip pack does get such a mark below.
    settings.SetIsMusic(true);
    settings.SetTutorStep(0);
    settings.SetPrompted(Pack::NoAds);
    EXPECT_THAT(StoredProfile().GetSettings(), IsEmpty());

    // The stored number is the reverse of the argument: false is written as 1.
    settings.SetIsFirst(FirstEvent::SpawnRobot, false);
    settings.SetIsFirst(FirstEvent::BreakdownClimateSystem, false);
    settings.SetBought(Pack::SnackEmployee);
    settings.SetPrompted(Pack::Vip);
    settings.SetBoostProgressRewardStep(3, 7, 2);
    settings.SetLastTimeGame(5'000'000'000);
    // The third argument is the upper limit. The first call stores 10, and the second would exceed
    // the limit and an int as well, so 12 is stored.
    settings.IncrementOfflineReward(1, 10, 12);
    settings.IncrementOfflineReward(1, 5'000'000'000, 12);
    // Asking also sets the mark, so the same question is answered with false the second time.
    EXPECT_TRUE(settings.IsFirstOnLocation(LocationEvent::Trash, 2));
    EXPECT_FALSE(settings.IsFirstOnLocation(LocationEvent::Trash, 2));

    // The spelling of these keys is part of the stored format, and a tidied key would no longer
    // find the value in an existing profile. The time exceeds 32 bits and is written as a string.
    // The keys come out in the order in which they were first set.
    EXPECT_EQ(ToJsonText(StoredProfile().GetSettings()),
              R"({"first_spawn_robor":1,"first_breakdown_climate_machine":1,"snackEmployeePackBought":1,)"
              R"("VipPackPrompted":1,"boost_progress_step_/3/7":2,"last_time_game":"5000000000",)"
              R"("offline_reward_1":12,"trash_location_2":2})");
}

TEST(UserSettings, ReadsOddValuesCalmlyAndKeepsOnlyWhatIsStoredOverAReload)
{
    TestGame game;
    ApplyAnswer(
        R"({"user": {"sett": {"rate_us": "many", "vibro": false, "music": null, "payment_init_time": "7", "buy_points": 3}}})");
    UserSettings& settings = Game::User().Settings();
    // Text that is not a number reads as 0, null falls back to the default, and a number written
    // as text is still read.
    EXPECT_EQ(settings.RateUs(), 0);
    EXPECT_FALSE(settings.IsVibration());
    EXPECT_TRUE(settings.IsMusic());
    EXPECT_EQ(settings.PaymentInitTime(), 7);
    // The stored 3 is not a list and counts as an empty one. The first call remembers "a", so the
    // second reports just "b" as new.
    EXPECT_THAT(settings.GetNewBuyPoints(true, {"a"}), ElementsAre("a"));
    EXPECT_THAT(settings.GetNewBuyPoints(true, {"a", "b"}), ElementsAre("b"));
    EXPECT_EQ(settings.GetString("buy_points"), R"(["a","b"])");
    EXPECT_EQ(settings.Get<Pack>("payment_init_time"), Pack{});
    settings.SetIsSound(false);

    GameReloader::Reload(false, true);
    AwaitReload(game);
    // Vibration was switched off by an answer alone, which did not reach the stored profile, so it
    // is on again. The sound was switched off through its setter and stays off.
    EXPECT_TRUE(Game::User().Settings().IsVibration());
    EXPECT_FALSE(Game::User().Settings().IsSound());
}

TEST(ServerDataUpdater, AppliesNothingOfAnAnswerForANewerVersionOrAnotherSession)
{
    // The flag says whether the answer is applied. A version that cannot be parsed does not block
    // it, and a foreign session key passes when fstssk comes with it.
    const std::tuple<std::string, bool> cases[] = {{R"("fv": "1.0.0")", true},   {R"("fv": "soon")", true},
                                                   {R"("fv": "1.0.10")", false}, {R"("ssk": 5, "fstssk": 5)", true},
                                                   {R"("ssk": 7)", true},        {R"("ssk": 5)", false}};
    for (const auto& [fields, applied] : cases)
    {
        SCOPED_TRACE(fields);
        // A new game for each case keeps the items and the session error of one case out of the
        // next.
        PlayerGame game;
        Game::SetSessionKey(7);
        ApplyAnswer("{" + fields + R"(, "user": {"items": {"1": 33}}})");
        EXPECT_EQ(Game::User().Items().Money1(), applied ? 33 : 0);
        // A rejected answer raises the session error in both situations, for a newer version as
        // well as for another session.
        EXPECT_EQ(Game::IsSskError(), !applied);
    }
}

TEST(ServerDataUpdater, HandsOutTheOwnRecordFirstAndStoresItsStatsOnlyWhenTheServerSentThem)
{
    for (const bool isLocal : {false, true})
    {
        SCOPED_TRACE(isLocal);
        PlayerGame game;
        const std::string uid = Game::User().Uid();
        std::vector<std::pair<std::string, bool>> heard;
        Game::ServerDataUpdater().UpdatedUser.Add(
            [&](const std::string& who, const auto&, bool byServer) { heard.emplace_back(who, byServer); });

        ApplyAnswer(fmt::format(R"({{"is_local": {}, "user": {{}},
            "users": {{"f1": {{}}, "{}": {{"info": {{"regtm": 77}}}}, "f2": {{"info": {{}}}}}}}})",
                                isLocal, uid));
        // The "user" record comes first and counts as sent by the server even in a local answer.
        // The own entry in "users" stands between f1 and f2 but is heard after both.
        const std::vector<std::pair<std::string, bool>> expected{
            {uid, true}, {"f1", !isLocal}, {"f2", !isLocal}, {uid, !isLocal}};
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(StoredProfile().GetInfo().UserRegistrationDate == 77, !isLocal);
    }
}

TEST(ServerDataUpdater, ShowsMessagesButRunsCommands)
{
    PlayerGame game;
    const std::string uid = Game::User().Uid();
    // Quotes keep an argument with spaces together, and the rest of the line is ignored. The
    // account stays the same when the key is missing or two spaces stand before it.
    for (const char* command :
         {R"(/installref \"two words\" more)", "/forcechangeuid 5", "/forcechangeuid 5  key", "/"})
        ApplyAnswer(fmt::format(R"({{"message": "{}"}})", command));
    EXPECT_EQ(Game::User().RegisterData().InstallRef(), "two words");
    EXPECT_EQ(Game::User().Uid(), uid);
    EXPECT_THAT(game.Windows(), IsEmpty());

    ApplyAnswer(R"({"message_key": "attention"})");
    EXPECT_THAT(game.Windows(), ElementsAre(StartsWith("InfoWindow")));
}

TEST(ServerDataUpdater, ChangesTheAccountOnceTheLoadIsOverWithoutLoggingItsKey)
{
    PlayerGame game({}, StartUntil::Hosted);
    const server::Credentials account = game.Server().CreateAccount();
    game.Start(StartUntil::Started);
    // Waits until the player has its parts and then makes sure that the load is still running, so
    // the command really arrives in the middle of it.
    ASSERT_TRUE(game.WaitUntil([] { return Game::HasUser() && Game::User().HasParts(); }));
    ASSERT_FALSE(game.IsLoaded());

    ApplyAnswer(fmt::format(R"({{"message": "/forcechangeuid {} {}"}})", account.Id, account.Key));
    const Ref<UserData> before = Game::User();
    // The reference turns false once the old player is gone. Waiting for the loaded state alone
    // could end with the first load, before the account has changed.
    ASSERT_TRUE(game.WaitUntil([&] { return !before && game.IsLoaded(); }));

    EXPECT_EQ(Game::User().Uid(), account.Id);
    EXPECT_THAT(Game::GameLogger().GetCurrentLog(), Not(HasSubstr(account.Key)));
}

TEST(ServerDataUpdater, EndsAPaymentAfterItsLockAndTheWindows)
{
    PlayerGame game;
    ServerDataUpdater& updater = Game::ServerDataUpdater();
    const Promise<> earlier;
    const Promise<> lock;
    updater.LockPaymentByPromise(earlier);
    updater.LockPaymentByPromise(lock);

    Own(GEMS, 0);
    ApplyAnswer(R"({"payment": [{"id": 1, "cnt": 15}, {"id": 2, "cnt": 1, "alt": {"id": 1, "cnt": 4}}]})");
    ApplyAnswer(R"({"payment": [{"id": 2, "cnt": 1, "alt": {"id": 1, "cnt": 4}}]})");
    // The first answer gives 15 cash and 1 gem. The gem is then owned, so the second answer gives
    // its alternative of 4 cash: 15 + 4 = 19.
    EXPECT_EQ(Holding(CASH), Both(19));
    EXPECT_EQ(Holding(GEMS), Both(1));
    earlier.Resolve();
    game.Wait(1);
    // Resolving the earlier lock is not enough while the later one is still pending.
    EXPECT_TRUE(updater.PaymentPromise().IsPending());

    // The message opens a window before the lock is released, so the payment now has to wait for
    // that window to close.
    ApplyAnswer(R"({"message": "Thank you"})");
    lock.Resolve();
    game.Wait(1);
    EXPECT_TRUE(updater.PaymentPromise().IsPending());

    Game::Windows().CloseTopScreen();
    game.Wait(1);
    EXPECT_TRUE(updater.PaymentPromise().IsResolved());
}

TEST(ServerDataUpdater, PassesOverNullsAndUnknownIdsInAnAnswer)
{
    PlayerGame game;
    Own(CASH, 70);
    const std::string uid = Game::User().Uid();
    // The @ marks the place of the own uid. A plain replacement avoids doubling the many braces,
    // as fmt would require.
    const std::string answers[] = {
        R"({"users": {"@": null}, "serv": {"@": null}, "profiles": {"vk": null}})",
        R"({"user": {"info": null, "sett": {"sound": null}, "items": {"999999": 5}, "channels": {"a": null}}})",
        R"({"user": {"maps": {"maps": {"1": null, "77": {"id": 77}}}}})",
        R"({"user": {"maps": {"maps": {"1": {"objects": {"CashRegister": null, "Nothing": {"eid": 9999, "l": 2}},
                                             "upgrades": {"hr": null, "player": {"speed": 99}}}}}}})",
        R"({"user": {"adverts": {"5": null, "777": {"type": "reward", "partners": [null]}}}})",
        R"({"user": {"adv_partners": {"iron_source": null}, "quests": {"q": [null, {"qid": 424242}]}}})",
        R"({"user": {"server": {"offers": {"1": null, "2": {"id": 2, "type": "nope"}}}}})",
        R"({"show_adv": {"point": 777}, "drop": [null], "payment": [{"id": 999999, "cnt": 5}]})",
    };
    // The answer is taken by value because the replacement below changes it.
    for (std::string answer : answers)
    {
        SCOPED_TRACE(answer);
        // The search starts at the front each time and ends because the uid itself contains no @.
        for (std::size_t at = answer.find('@'); at != std::string::npos; at = answer.find('@'))
            answer.replace(at, 1, uid);
        ApplyAnswer(answer);
        game.Wait(2);
    }
    EXPECT_EQ(Game::User().Items().Money1(), 70);
    // The id 999999 occurs in two answers but is reported once. Nulls and the other unknown ids
    // leave no error.
    EXPECT_THAT(game.TakeErrors(), UnorderedElementsAre("Element '9999' not found in collection Entities",
                                                        "Element '999999' not found in collection Items"));

    // A reload reads the stored profile back and so shows that none of these answers spoiled it.
    GameReloader::Reload(false, true);
    AwaitReload(game);
    EXPECT_EQ(Holding(CASH), Both(70));
}

}
}
