/*
 * Runs the whole game against a test server to check loading, reloading, pausing, quitting and the
 * taking over of server data. A test starts a TestGame up to some stage, steers the server by
 * stopping it, making it misbehave, or pushing and injecting answers, then lets frames pass and
 * looks at the outcome. BecomesPlayable is the common end check, and ProfileWithGems makes
 * profiles that can be told apart by their gem count. Tests that start at Hosted do so to prepare
 * the server before the game talks to it.
 */
#include "core/Game.h"
#include "core/GameLocalization.h"
#include "core/GameReloader.h"
#include "core/ServerData.h"
#include "core/load/PreloaderScreen.h"
#include "drive/AutoPlayer.h"
#include "engine/base/Input.h"
#include "engine/base/Screen.h"
#include "engine/base/Time.h"
#include "engine/scene/Scene.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/MapLoader.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "server/GameServer.h"
#include "service/provider/MobileServiceProvider.h"
#include "support/game/TestGame.h"

#include <thread>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

using testing::ElementsAre;

// The item id under which the profile keeps the gems that Money2() reads.
constexpr int MONEY2 = 2;

bool IsPreloaderShown()
{
    return Game::Preloader()->GetObject().IsActiveSelf();
}

/// Whether the game comes to stand in one open location, with nothing in the player's way.
bool BecomesPlayable(TestGame& game)
{
    // The terms are accepted at each poll, since they may come up at any point of the wait.
    const bool isReached = game.WaitUntil([&] {
        game.AcceptTerms();
        return game.IsLoaded() && !IsPreloaderShown() && game.CanSteer();
    });
    // A map left over from an earlier load would make the count two, and a lock not given back
    // would show here as well.
    return isReached && game.Locks().empty() && Scene::FindAll<MapBase>().size() == 1;
}

/// The stored profile with that many gems, as the server would send it.
Json ProfileWithGems(int gems, bool sync)
{
    Json profile = *ToJson(LocalServiceProvider::Current().Data().GetUser());
    // Items are keyed by their id as text, so the gems sit under "2".
    profile["items"][std::to_string(MONEY2)] = gems;
    // The nested braces build objects out of key and value pairs: {"sync": ..., "serv": {uid:
    // {"profile": ...}}}.
    return {{"sync", sync}, {"serv", {{Game::User().Uid(), {{"profile", profile}}}}}};
}

TEST(Load, ShowsRisingProgressAndHasItsControllersBeforeTheFirstMap)
{
    // Stops before the load is through, so that the handlers below are in place for the first map
    // and the early progress.
    TestGame game({.Until = StartUntil::Started});
    bool hadControllers = false;
    Game::MapLoader().MapLoad.Add([&](MapBase&, UserMap&) { hadControllers = Game::PlayInterstitial() != nullptr; });
    std::vector<int> progress;
    game.FrameRan.Add([&](double) { progress.push_back(Game::Preloader()->Progress()); });

    ASSERT_TRUE(BecomesPlayable(game));
    EXPECT_TRUE(hadControllers);
    EXPECT_TRUE(Game::GameLoadingPromise().IsResolved());
    // Equal neighbours count as sorted, so progress may stand still for many frames but may not
    // fall back.
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    // Other values may come in between; these five must each be seen in some frame.
    EXPECT_THAT(progress, testing::IsSupersetOf({10, 20, 40, 80, 100}));
}

TEST(Load, GoesOnWithoutAServer)
{
    TestGame game({.Until = StartUntil::Hosted});
    // Stopped between hosting and starting, so the game finds no server from its first request on.
    game.Server().Stop();
    game.Start(StartUntil::Loaded);
    // The lower bound shows that the load does wait for the server, the upper one that it gives up
    // soon.
    EXPECT_THAT(game.Seconds(), testing::AllOf(testing::Gt(3), testing::Lt(5)));
    EXPECT_TRUE(BecomesPlayable(game));
}

TEST(Load, StopsOnThePreloaderWhenTheServerRefusesThePlayer)
{
    TestGame game({.Until = StartUntil::Hosted});
    game.Server().Misbehave(server::Fault::Refuse, "server");
    game.Start(StartUntil::Started);
    // Three times the upper bound of the test above, so a load that was merely slow would be
    // through by now.
    game.Wait(15);
    EXPECT_FALSE(game.IsLoaded());
    EXPECT_TRUE(IsPreloaderShown());
    EXPECT_THAT(game.TakeErrors(), testing::Contains(testing::AllOf(testing::HasSubstr("SSK Error"),
                                                                    testing::HasSubstr("loading screen"))));
}

TEST(Load, AnOutdatedVersionAsksForAnUpdate)
{
    TestGame game;
    game.Server().Push(Game::User().Uid(), R"({"fv": "99.0.0"})");
    EXPECT_TRUE(game.WaitUntil([&] { return game.Shows("ForcedUpdateWindow"); }));
    // A session error on top of the request to update must not open a second window: ElementsAre
    // takes nothing but the one name.
    Game::OnSskError();
    EXPECT_THAT(game.Windows(), ElementsAre("ForcedUpdateWindow"));
}

TEST(Load, ANewerVersionHeardDuringTheLoadStopsItOnTheRequestToUpdate)
{
    TestGame game({.Until = StartUntil::Hosted});
    // The version comes inside an answer to the load's own request here, not as a push to a
    // running game.
    game.Server().Inject("info_server", {{"fv", "99.0.0"}});
    game.Start(StartUntil::Started);
    game.Wait(15);
    EXPECT_FALSE(game.IsLoaded());
    EXPECT_TRUE(IsPreloaderShown());
    EXPECT_TRUE(game.FindButton("Update"));
    EXPECT_THAT(Scene::FindAll<MapBase>(), testing::IsEmpty());
    // Contains compares whole strings here, so the error must read exactly this, without the
    // addition looked for in the refusal test.
    EXPECT_THAT(game.TakeErrors(), testing::Contains("SSK Error"));
}

TEST(Load, ASecondCopyEndsTheGame)
{
    TestGame game;
    // A key one higher than the game's own stands for a session opened by another copy.
    game.Server().Push(Game::User().Uid(), Json{{"ssk", *Game::SessionKey() + 1}}.dump());
    game.TapWhenShown("Ok");
    game.Wait(1);
    EXPECT_TRUE(game.Host().Engine().IsQuitRequested());
}

TEST(Reload, KeepsThePlayerAndChangesTheSessionOnlyWhenAsked)
{
    TestGame game;
    const std::string uid = Game::User().Uid();
    for (const bool needChangeSsk : {false, true})
    {
        const std::optional<int> session = Game::SessionKey();
        // The seven gems go straight into the stored items, and the next line adds them to what
        // Money2() reads. The test thus takes it that the running game does not show them until
        // the reload.
        LocalServiceProvider::Current().Data().GetItems().AddItem(MONEY2, 7);
        const int gems = game.Money2() + 7;

        const Promise<> restarted = GameReloader::Reload(needChangeSsk, needChangeSsk);
        // A second call during a reload is answered at once and must change nothing. Its arguments
        // ask for a new session, so in the first round the key check below would notice if they
        // took effect.
        EXPECT_TRUE(GameReloader::Reload(true, true).IsResolved());
        ASSERT_TRUE(BecomesPlayable(game));
        EXPECT_TRUE(restarted.IsResolved());
        EXPECT_EQ(Game::User().Uid(), uid);
        EXPECT_EQ(game.Money2(), gems);
        // The key must differ in the round that asks for it and stay the same in the other.
        EXPECT_EQ(Game::SessionKey() != session, needChangeSsk);
    }
}

TEST(Reload, StopsWhatIsLeftOfTheLoadBeforeIt)
{
    TestGame game;
    // Each number is how many frames after a finished load the next reload strikes: the one after
    // 5 comes five frames in. Even numbers pass true as the second argument, odd ones false.
    for (const int frames : {0, 5, 20, 22, 23, 24, 25, 26, 28, 60})
    {
        GameReloader::Reload(false, frames % 2 == 0);
        ASSERT_TRUE(game.WaitUntil([&] { return game.IsLoaded(); })) << frames;
        game.Frames(frames);
    }
    GameReloader::Reload(false, false);
    // Loads that were cut short may leave neither a second map nor a lock behind.
    EXPECT_TRUE(BecomesPlayable(game));
}

TEST(Reload, AsksForTheTermsOnlyOnce)
{
    TestGame game({.Until = StartUntil::Loaded});
    // The terms are left open on purpose, so that the reload meets a request already on the
    // screen.
    game.Wait(1);
    GameReloader::Reload(false, false);
    game.Wait(3);
    game.Tap("AcceptTerms");
    game.Wait(3);
    // Fails if the request from before the reload still lies under the one just accepted.
    EXPECT_FALSE(game.FindButton("AcceptTerms"));
    EXPECT_TRUE(game.CanSteer());
}

TEST(Reload, InTheMiddleOfPlayLosesNoProgress)
{
    TestGame game;
    for (int round = 0; round < 6; ++round)
    {
        AutoPlayer(game).Play(11);
        const int step = game.TutorStep();
        // The two remainders give all four pairs of arguments within the first four rounds: both
        // true, both false, then each alone.
        GameReloader::Reload(round % 2 == 0, round % 3 == 0);
        ASSERT_TRUE(BecomesPlayable(game)) << round;
        EXPECT_GE(game.TutorStep(), step);
    }
    const int money = game.Money1();
    // A playable state is not enough at the end: the player must also still be able to earn.
    EXPECT_TRUE(AutoPlayer(game).PlayUntil([&] { return game.Money1() > money; }, 60));
}

TEST(Reload, CallsOffAChangeOfLocation)
{
    TestGame game;
    // The reload strikes this many frames after the unloading was asked for, closely spaced from
    // 74 to 78.
    for (const int frames : {0, 30, 74, 75, 76, 77, 78, 90})
    {
        Game::UnloadMap([] { Game::ChangeMap(1); });
        // No wait for the change to finish: the reload must find it pending, under way or just
        // done.
        game.Frames(frames);
        GameReloader::Reload(false, true);
        ASSERT_TRUE(BecomesPlayable(game)) << frames;
    }
}

TEST(Resume, RefreshesThePlayerOnlyAfterALongerPause)
{
    TestGame game;
    // Recording starts after the load, whose own requests would otherwise be counted.
    game.Server().RecordRequests();
    std::string events;
    Game::GameReloader().ApplicationUnFocus.Add([&] {
        events += "away ";
        // Asked for anew at each pause, so one return yields one "back".
        Game::GameReloader().WaitActivate().Then([&] { events += "back "; });
    });

    // The counts are running totals: the short pause adds no request, and the two long ones bring
    // the total to 1 and then 2.
    for (const auto& [seconds, refreshes] : {std::pair(0.1, 0u), {30, 1u}, {30, 2u}})
    {
        game.Away(seconds);
        game.Wait(1);
        EXPECT_EQ(game.Server().Requests("info_server").size(), refreshes);
    }
    // The short pause is announced too, though it refreshes nothing.
    EXPECT_EQ(events, "away back away back away back ");
}

TEST(Resume, IsHeardOnlyForAReturnThatLasts)
{
    TestGame game;
    std::string events;
    Game::GameReloader().ApplicationUnFocus.Add([&] { events += "away "; });
    Game::GameReloader().ApplicationFocus.Add([&] { events += "back "; });

    // The check on a return waits a few frames: going away again within them is no return at all.
    for (const auto& [pauses, heard] : {std::pair(std::vector{true, false, true}, "away away "),
                                        {std::vector{false}, "back "},
                                        {std::vector{true, false, true, false}, "away away back "}})
    {
        // Just the text is reset; the paused state carries over. The first case ends paused, so
        // the second needs no more than a return, and the third starts from a game in the
        // foreground.
        events.clear();
        for (const bool paused : pauses)
        {
            game.Host().Engine().SetPaused(paused);
            game.Frames(1);
        }
        // Gives the check on a return time to finish, where the single frame between changes does
        // not.
        game.Frames(5);
        EXPECT_EQ(events, heard);
    }
}

TEST(Resume, RefreshesAgainAfterAReloadHasCutARefreshShort)
{
    TestGame game;
    // Fails one request, so the refresh is still unfinished when the reload comes.
    game.Server().Misbehave(server::Fault::Unavailable, "info_server", 1);
    game.Away(30);
    game.Wait(1);
    GameReloader::Reload(false, true);
    ASSERT_TRUE(BecomesPlayable(game));

    game.Server().RecordRequests();
    game.Away(30);
    game.Wait(1);
    // Zero here would mean that the refresh cut short still counts as running and blocks new ones.
    EXPECT_EQ(game.Server().Requests("info_server").size(), 1u);
}

TEST(Resume, ReloadsAfterThePauseThatTheSettingsName)
{
    TestGame game;
    const_cast<Settings&>(Game::Settings()).INACTIVE_RELOAD_MENU = 60;

    // The clock ticks once a second, from the end of the last pause on. A short one moves the tick away from the
    // moments below, which then also meet a clock whose last tick is most of a second old. The last tenth is left
    // out: the check on return comes a few frames later, in the next second.
    for (int tenth = 0; tenth < 9; ++tenth)
    {
        game.Away(0.55);
        // The remainder gives the milliseconds within the second, and the division the tenth: 345
        // gives 3.
        ASSERT_TRUE(game.WaitUntil([&] { return Time::UnixMilliseconds() % 1000 / 100 == tenth; }));
        game.Away(60);
        game.Frames(5);
        ASSERT_TRUE(game.IsLoaded()) << "away from the tenth " << tenth;
    }
    // The limit itself still counts as short: 60 seconds away left the game loaded, and 61 must
    // reload it.
    game.Away(61);
    game.Frames(5);
    EXPECT_FALSE(game.IsLoaded());

    // The minute away is still offered once the shop is back.
    ASSERT_TRUE(game.WaitUntil([&] { return game.TryTap("Claim"); }));
    EXPECT_TRUE(BecomesPlayable(game));
}

TEST(Quit, TheLastMomentsOfPlaySurviveAQuitAndAKillInTheBackground)
{
    // std::in_place builds the game inside the optional, so that it need not be moved there.
    std::optional<TestGame> game(std::in_place);
    for (const bool kill : {false, true})
    {
        LocalServiceProvider::Current().Data().GetItems().AddItem(MONEY2, 7);
        const int gems = game->Money2() + 7;
        // Just the kill round goes into the background first; the other quits from the foreground.
        // As in the reload test, the seven gems are in the stored items but not yet in Money2().
        game->Host().Engine().SetPaused(kill);
        Restart(game, {.Kill = kill});
        EXPECT_EQ(game->Money2(), gems);
    }
}

TEST(Quit, IsCleanAtAnyPointOfALoadOrReload)
{
    for (const int frames : {0, 1, 3, 9, 16, 24})
        for (const StartUntil until : {StartUntil::Started, StartUntil::Loaded})
        {
            std::optional<TestGame> game(std::in_place, TestGameOptions{.Until = until});
            // From Started the reload cuts into the first load, from Loaded it follows a finished
            // one; the frames then choose the point at which the game ends.
            GameReloader::Reload(false, false);
            game->Frames(frames);
            // The body holds no expectation of its own: ending the game there and loading again
            // has to go through.
            Restart(game, {.Until = StartUntil::Loaded});
        }
}

TEST(ServerData, ASyncedProfileTakesOverInPlace)
{
    TestGame game;
    bool wasConfirmed = false;
    Game::Server().ProfileUpdated.Add([&] { wasConfirmed = true; });
    game.Server().Push(Game::User().Uid(), ProfileWithGems(77, true).dump());
    game.TapWhenShown("Ok");
    game.Wait(1);

    EXPECT_TRUE(wasConfirmed);
    EXPECT_EQ(game.Money2(), 77);
    // Compares addresses, not contents: the player's maps must refer to the stored object itself
    // after the change, not to a replaced one.
    EXPECT_EQ(&Game::User().Maps().Data(), &LocalServiceProvider::Current().Data().GetMaps());
}

TEST(ServerData, AnyOtherProfileReloadsTheGame)
{
    TestGame game;
    game.Server().Push(Game::User().Uid(), ProfileWithGems(77, false).dump());
    // Without this wait the old game, still playable, could satisfy the next check before the
    // reload begins.
    ASSERT_TRUE(game.WaitUntil([&] { return !game.IsLoaded(); }));
    ASSERT_TRUE(BecomesPlayable(game));
    EXPECT_EQ(game.Money2(), 77);
}

TEST(ServerData, AProfileWithoutWhatTheSignInMakesAgainReplacesTheStoredOneButNotOneWithoutItsLocations)
{
    // Part is the JSON pointer of what the profile lacks, and IsTaken says whether the game should
    // accept it even so.
    struct Case
    {
        const char* Part;
        bool IsTaken;
    };
    std::optional<TestGame> game(std::in_place);
    for (const Case& each : {Case{"/info", true}, Case{"/quests", true}, Case{"/items", true},
                             Case{"/maps/maps", false}, Case{"/maps", false}})
    {
        SCOPED_TRACE(each.Part);
        Restart(game);
        const int gems = game->Money2();
        // Five more gems than the player has tell a profile that was taken from one that was not.
        Json profile = ProfileWithGems(gems + 5, false);
        Json& replacement = profile["serv"][Game::User().Uid()]["profile"];
        const Json::json_pointer part(each.Part);
        // Splits the pointer into parent and last key: "/maps/maps" erases "maps" inside "/maps",
        // and "/info" erases "info" from the profile itself.
        replacement[part.parent_pointer()].erase(part.back());
        game->Server().Push(Game::User().Uid(), profile.dump());

        if (!each.IsTaken)
        {
            // Nothing is expected to happen, so the test allows time for a reload that should not
            // come.
            game->Wait(3);
            EXPECT_TRUE(game->IsLoaded());
            EXPECT_EQ(game->Money2(), gems);
            continue;
        }
        ASSERT_TRUE(game->WaitUntil([&] { return !game->IsLoaded(); }));
        ASSERT_TRUE(BecomesPlayable(*game));
        // A profile without items leaves no gems at all. The cases with maps follow it, so they
        // start from 0 and must still show 0, not 5. Making one side a std::string compares the
        // text rather than two pointers.
        EXPECT_EQ(game->Money2(), each.Part == std::string("/items") ? 0 : gems + 5);
        const ServerUser& stored = LocalServiceProvider::Current().Data().GetUser();
        // The missing part must have been made again in the stored data, whichever it was.
        EXPECT_TRUE(stored.Info && stored.Items && stored.Quests);
    }
}

TEST(ServerData, AProfileThatComesWithTheLoginIsNotLost)
{
    std::optional<TestGame> game(std::in_place);
    for (const auto& [gems, sync] : {std::pair(77, false), {88, true}})
    {
        // Built while the old game still runs, since it reads that game's player; after the
        // restart the new game is merely hosted.
        const Json profile = ProfileWithGems(gems, sync);
        Restart(game, {.Until = StartUntil::Hosted});
        // Put in place before Start, so that the profile comes with the answer to the login.
        game->Server().Inject("server", profile);
        game->Start(StartUntil::Loaded);
        game->Wait(3);
        EXPECT_EQ(game->Money2(), gems);
        // The notice belongs to the synced profile; the other one is taken without it.
        EXPECT_EQ(game->Shows("InfoWindow Update"), sync);
    }
}

TEST(ServerData, TakesOffersOnlyFromTheServerAndAfterTheProfile)
{
    TestGame game;
    const int offerId = 7;
    // The local answer goes first, so no offer from the other round can be lying there when its
    // absence is checked.
    for (const bool isLocal : {true, false})
    {
        // The profile holds no offer, so one applied before it would be wiped by it.
        Json answer = ProfileWithGems(isLocal ? 66 : 77, true);
        answer["is_local"] = isLocal;
        answer["serv"][Game::User().Uid()]["actions"] = {
            {std::to_string(offerId), {{"type", "sale"}, {"tm", GameTime::Now() + 600}}}};
        Game::ServerDataUpdater().Update(FromJsonText<BaseApiResponse>(answer.dump()));
        game.TapWhenShown("Ok");

        // The profile is taken from both answers, so a local one loses just its offers.
        EXPECT_EQ(game.Money2(), isLocal ? 66 : 77);
        EXPECT_EQ(LocalServiceProvider::Current().Data().GetRemote().GetOffers().contains(offerId), !isLocal)
            << isLocal;
    }
}

TEST(ServerData, SendsTheLogOnlyWhenAskedOfThisPlayer)
{
    TestGame game;
    for (const std::string& uid : {std::string("someone else"), Game::User().Uid()})
    {
        // The empty entry and the unrelated action come first and must not keep the request for
        // the log from being found.
        const Json messages = Json::parse(R"({"msg": [{}, {"action": "online"}, {"action": "gamelogs"}]})");
        game.Server().Push(Game::User().Uid(), Json{{"serv", {{uid, messages}}}}.dump());
    }
    // Pushes arrive in the order sent, so once this player's has been handled the other one has been too.
    ASSERT_TRUE(game.WaitUntil([&] { return !game.Server().Reports().empty(); }));
    // Leaves time for a second report, which would mean that the other player's request was obeyed
    // too.
    game.Wait(1);
    EXPECT_EQ(game.Server().Reports().size(), 1u);
}

TEST(Game, RunsOtherThreadsWorkInOrderAtTheNextFixedStep)
{
    TestGame game({.Until = StartUntil::Loaded});
    std::string order;
    // Joined at once, so both calls are queued in a known order before the main thread makes its
    // own.
    std::jthread([&] {
        Game::ExecuteOnMainThread([&] { order += '1'; });
        Game::ExecuteOnMainThread([&] { order += '2'; });
    }).join();
    // Called last but expected first: on the main thread the work runs straight away, while the
    // other thread's waits for the frames below.
    Game::ExecuteOnMainThread([&] { order += '0'; });
    game.Frames(2);
    EXPECT_EQ(order, "012");
}

TEST(Game, ReportsAResizeOnceAndAFrameLater)
{
    TestGame game({.Until = StartUntil::Loaded});
    int resizes = 0;
    Game::OnScreenResize().Add([&] { ++resizes; });
    Screen::Get().Width = 720;
    game.Frames();
    // The frame that first meets the new width must not report it yet.
    EXPECT_EQ(resizes, 0);
    game.Frames(5);
    // The further frames must bring one report, not one for each frame at the new size.
    EXPECT_EQ(resizes, 1);
}

TEST(Game, TheServerOpensTheDebugConsoleWhoseLangCommandReloads)
{
    TestGame game;
    // Shows that the button found later comes from the push and was not there from the start.
    EXPECT_FALSE(game.FindButton("ConsoleToggle"));
    game.Server().Push(Game::User().Uid(), R"({"debug_console": 1})");
    game.TapWhenShown("ConsoleToggle");
    game.TapWhenShown("ConsoleInput");
    Input::Type("lang ru");
    game.Frames(2);
    Input::SetKey(Key::Enter, true);
    game.Frames(2);

    EXPECT_FALSE(game.IsLoaded());
    ASSERT_TRUE(BecomesPlayable(game));
    EXPECT_EQ(GameLocalization::DebugLocale(), "ru");
    // The command sets the debug locale alone; the regular one keeps its value through the reload.
    EXPECT_EQ(GameLocalization::Locale(), "en");
}

}
}
