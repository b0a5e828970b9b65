#include "core/Game.h"
#include "core/GameReloader.h"
#include "core/GameTriggers.h"
#include "engine/canvas/UiRect.h"
#include "engine/scene/Scene.h"
#include "foundation/Settings.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/MapLoader.h"
#include "gameplay/map/UserProgress.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "hud/LocationHandler.h"
#include "hud/windows/BankWindow.h"
#include "hud/windows/InfoWindow.h"
#include "hud/windows/MapEventWindows.h"
#include "hud/windows/PackWindows.h"
#include "hud/windows/UpgradesWindow.h"
#include "mobile/PhoneGame.h"
#include "mobile/adverts/AdBannerView.h"
#include "mobile/adverts/AdMobController.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/adverts/InterstitialShowAdWindow.h"
#include "mobile/adverts/PlayInterstitialController.h"
#include "platform/standins/DesktopAdverts.h"
#include "platform/storage/Preferences.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/UserSettings.h"
#include "player/ads/UserAdPoint.h"
#include "player/ads/UserAdType.h"
#include "player/static/StaticData.h"
#include "service/provider/LocalServiceProvider.h"
#include "ui/items/ItemCountView.h"
#include "ui/windows/WindowsController.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The advert point that the helpers use unless a test names another.
constexpr int POINT = UserAdType::AD_BOOST_SPEED;

/// The server's pause between interstitials is left out where the client's side is tested.
const TestGameOptions UNPACED{.Adverts = {.FirstInterstitial = 0, .BetweenInterstitials = 0}};

// Can be used before the game has started, which lets a test decide how the very first load ends.
DesktopAdMediation& Mediation()
{
    return Process::Get<DesktopAdMediation>();
}

// True when the point may be used and an advert for it is ready, which is more than
// IsRewardAvailable asks for.
bool CanWatch(int point = POINT)
{
    return Game::AdvertisingController().IsBankPackAdvAvailable(point);
}

// Stands for the one who asks for an advert and counts how it ended. A test expects one of the two
// counters to rise by one for each request.
struct Viewer
{
    int Paid = 0;
    int Failed = 0;

    void Ask(int point = POINT)
    {
        Game::AdvertisingController().ShowAdPoint(
            point,
            [this](const AdOptions& options) {
                ++Paid;
                // The asker reports the view itself, and does so when it is paid. A failed request
                // is not reported.
                AdvertisingController::ReportShown(options);
            },
            [this] { ++Failed; });
    }
};

// Counts the views that reached the server for one point, not those seen on the screen.
std::size_t ShownAt(TestGame& game, int point)
{
    return std::ranges::count_if(CommandsAtServer(game, "adshow"),
                                 [&](const Json& shown) { return shown["adPoint"] == point; });
}

/// As a player who has hired the first cashier and turned the no-ads offer down.
void MakeAdvertsDue()
{
    // Both are needed: without adverts present none come unasked, and without the prompted mark
    // the no-ads offer would take the place of the first interstitial.
    UserSettings::SetAdsPresent(true);
    Game::User().Settings().SetPrompted(Pack::NoAds);
}

TEST(RewardedAdvert, PaysOnceAndItsPointComesBack)
{
    TestGame game({.Prepare = UploadsAfter(4)});
    ASSERT_TRUE(game.WaitUntil([] { return CanWatch(); }));
    Viewer viewer;
    viewer.Ask();
    EXPECT_TRUE(ShowsAdvert());
    ASSERT_TRUE(game.WaitUntil([&] { return viewer.Paid > 0; }));
    // Uploads are set to 4, so after 3 seconds the used point is still closed. The money point is
    // open in the meantime, so it is the point that is held back and not rewarded adverts as such.
    game.Wait(3);
    EXPECT_FALSE(CanWatch());
    EXPECT_TRUE(CanWatch(UserAdType::AD_BOOST_MONEY));

    EXPECT_EQ(ShownAt(game, POINT), 1u);
    EXPECT_TRUE(game.WaitUntil([] { return CanWatch(); }));
    // Checked again after the point has come back, to catch a late second payment.
    EXPECT_EQ(viewer.Paid, 1);
    EXPECT_EQ(viewer.Failed, 0);
    EXPECT_THAT(AdStatsAtServer(game),
                testing::IsSupersetOf({"REWARD start show", "REWARD opened", "rewarded", "REWARD closed"}));
}

// Skipping leaves the window usable and the upgrade unbought, and the same button can be pressed
// again. The single command at the end shows that the skipped view was not reported.
TEST(RewardedAdvert, BuysAnUpgradeOnlyWhenItIsWatchedToTheEnd)
{
    TestGame game;
    ASSERT_TRUE(game.WaitUntil([] { return CanWatch(); }));
    const Ref<UpgradesWindow> window = UpgradesWindow::Of();
    game.TapWhenShown("BuyAdvert");
    game.TapWhenShown("SkipAdvert");
    game.Wait(4);
    EXPECT_FALSE(window->ActionPerformed);
    game.TapWhenShown("BuyAdvert");
    EXPECT_TRUE(game.WaitUntil([&] { return window->ActionPerformed; }));
    EXPECT_EQ(CommandsAtServer(game, "adshow").size(), 1u);
}

TEST(RewardedAdvert, OneThatIsSkippedOrFailsPaysNothingAndBlocksNothing)
{
    TestGame game;
    Viewer viewer;
    for (const Outcome showing : {Outcome::Normal, Outcome::Fail})
    {
        // Normal is ended here by the player's skip, Fail by the SDK, so only the first has a
        // button to press.
        Mediation().Showing = showing;
        // In the second round this also proves that the skip left the point available.
        ASSERT_TRUE(game.WaitUntil([] { return CanWatch(); }));
        viewer.Ask();
        if (showing == Outcome::Normal)
            game.TapWhenShown("SkipAdvert");
        ASSERT_TRUE(WaitUntilClear(game));
    }
    EXPECT_EQ(viewer.Paid, 0);
    EXPECT_EQ(viewer.Failed, 2);
    EXPECT_TRUE(game.WaitUntil([] { return CanWatch(); }));
    EXPECT_TRUE(game.CanSteer());
    EXPECT_THAT(AdStatsAtServer(game), Contains(HasSubstr("REWARD show failed: 510 - ")));
}

TEST(RewardedAdvert, AnUnfilledOneIsOfferedButFailsAtOnce)
{
    // Stops before the start so that the first load already fails.
    TestGame game({.Until = StartUntil::Hosted});
    Mediation().Loading = Outcome::Fail;
    game.Start();
    // The offer stands although nothing is loaded, so a player may press it and has to get an
    // answer.
    EXPECT_TRUE(Game::AdvertisingController().IsRewardAvailable(POINT));
    Viewer viewer;
    viewer.Ask();
    viewer.Ask(77);
    // No time has passed since the two requests: both must fail within the call and leave nothing
    // marked as showing.
    EXPECT_EQ(viewer.Failed, 2);
    EXPECT_FALSE(Game::AdvertisingController().IsAdShowing());

    Mediation().Loading = Outcome::Normal;
    // The partner tries again by itself once loading works.
    EXPECT_TRUE(game.WaitUntil([] { return CanWatch(); }));
}

// The second request comes while the video is on screen. It has to fail on its own and leave the
// video's callbacks alone, so that the video still pays its viewer.
TEST(RewardedAdvert, KeepsItsCallbacksWhenAnInterstitialIsAskedFor)
{
    TestGame game;
    ASSERT_TRUE(game.WaitUntil([] { return CanWatch(); }));
    Viewer video;
    Viewer interstitial;
    video.Ask();
    interstitial.Ask(UserAdType::AD_INTERSTITIAL);
    EXPECT_EQ(interstitial.Failed, 1);
    ASSERT_TRUE(WaitUntilClear(game));
    EXPECT_EQ(video.Paid, 1);
    EXPECT_EQ(interstitial.Paid, 0);
}

TEST(RewardedAdvert, EndsProperlyWhenTheReloadTimerFiresDuringIt)
{
    TestGame game;
    Viewer viewer;
    for (int shown = 0; shown < 2; ++shown)
    {
        // The second one starts as soon as the SDK has it, which is before the partner's own reload.
        ASSERT_TRUE(game.WaitUntil([] { return CanWatch(); }));
        viewer.Ask();
        // Keeps the advert up long enough for the partner's reload timer to run out under it.
        game.Wait(3);
        game.Tap("SkipAdvert");
        ASSERT_TRUE(WaitUntilClear(game));
    }
    // One failure for each round: a lost close would leave this short, and a repeated one would
    // exceed it.
    EXPECT_EQ(viewer.Failed, 2);
}

// A reload drops the partners, so nothing can be watched until the game has started again and has
// set them up anew.
TEST(RewardedAdvert, WorksAgainAfterAReload)
{
    TestGame game;
    GameReloader::Reload(false, false);
    EXPECT_TRUE(game.WaitUntil([] { return Game::AdvertisingController().Partners.empty(); }));
    EXPECT_FALSE(CanWatch());
    game.Start();
    ASSERT_TRUE(game.WaitUntil([] { return CanWatch(); }));
    Viewer viewer;
    viewer.Ask();
    EXPECT_TRUE(game.WaitUntil([&] { return viewer.Paid == 1; }));
}

// Follows the three unasked kinds, banner, interstitial and app-open, through a player's life:
// none before the first cashier, all after it, and none again once the no-ads pack is bought.
TEST(UnaskedAdverts, StartAfterTheFirstCashierAndStopWithNoAds)
{
    TestGame game(UNPACED);
    // Leaving the bank is an occasion for an interstitial, and coming back from Away is one for an
    // app-open advert.
    const auto leaveBank = [&] {
        BankWindow::Of();
        game.TapWhenShown("Close");
    };
    const auto advertAppears = [&] { return game.WaitUntil(ShowsAdvert, 3); };

    leaveBank();
    EXPECT_FALSE(advertAppears());
    game.Away(10);
    EXPECT_FALSE(advertAppears());
    EXPECT_FALSE(Mediation().IsBannerVisible());

    Game::Triggers().BuyCashier();
    // The purchase also brings up the rating, which has to be answered before the game goes on.
    game.TapWhenShown("Star5");
    EXPECT_TRUE(game.WaitUntil([] { return Mediation().IsBannerVisible(); }));
    leaveBank();
    // On the first occasion the no-ads offer comes before the advert, and the banner is hidden
    // while it stands. The advert follows when the offer is closed.
    ASSERT_TRUE(game.WaitUntil([&] { return game.Shows("NoAdsWindow"); }));
    EXPECT_FALSE(Mediation().IsBannerVisible());
    game.Wait(1);
    game.TapWhenShown("Close");
    EXPECT_TRUE(advertAppears());
    ASSERT_TRUE(WaitUntilClear(game));
    EXPECT_TRUE(Mediation().IsBannerVisible());
    game.Away(10);
    EXPECT_TRUE(advertAppears());
    ASSERT_TRUE(WaitUntilClear(game));
    // One of each kind so far: the advert after the bank counts as the interstitial, the one after
    // the pause as app-open.
    EXPECT_EQ(ShownAt(game, UserAdType::AD_INTERSTITIAL), 1u);
    EXPECT_EQ(ShownAt(game, UserAdType::AD_BANNER), 1u);
    EXPECT_EQ(EventsAtServer(game, "app_open_ad_showing_finished").size(), 1u);
    EXPECT_EQ(EventsAtServer(game, "RateUs: Android, no errors").size(), 1u);
    EXPECT_TRUE(Preferences::Get().HasKey("InterstitialState"));

    game.TapWhenShown("NoAds");
    game.TapWhenShown("Buy");
    game.TapWhenShown("Confirm");
    ASSERT_TRUE(WaitUntilClear(game));
    leaveBank();
    EXPECT_FALSE(advertAppears());
    game.Away(10);
    EXPECT_FALSE(advertAppears());
    EXPECT_FALSE(Mediation().IsBannerVisible());
    // The space kept for the banner has to go too, not just the banner.
    EXPECT_FALSE(Scene::FindFirst<AdBannerView>()->BannerRect()->IsActiveAndEnabled());
}

// The first game makes adverts due and the restarted one finds that stored, so its start can show
// an advert.
TEST(AppOpenAdvert, ShowsAtTheStartAndNotWhenItIsStale)
{
    std::optional<TestGame> game(std::in_place);
    MakeAdvertsDue();
    Restart(game, {.Until = StartUntil::Loaded});
    EXPECT_TRUE(ShowsAdvert());
    game->Away(5);
    game->Start();
    // Coming back to the advert that was already up must not bring another one after it.
    EXPECT_FALSE(game->WaitUntil(ShowsAdvert, 2));
    // Four hours, 14400 seconds, make the loaded advert too old to be shown.
    game->Away(4 * 3600);
    EXPECT_FALSE(game->WaitUntil(ShowsAdvert, 2));
}

TEST(AppOpenAdvert, HoldsUpTheStartOnlyForAPlayerWithAdvertsAndNeverCoversAnother)
{
    TestGame game;
    // Gives two answers: whether the start could go on at once, and how many app-open adverts
    // began meanwhile. The count is taken as a difference because the server keeps the earlier
    // events.
    const auto shownAtStart = [&] {
        const std::size_t before = EventsAtServer(game, "app_open_ad_showing_started").size();
        const Promise<> started = Game::AdMob().TryShowAppStartAd();
        const bool atOnce = started.IsResolved();
        EXPECT_TRUE(game.WaitUntil([&] { return started.IsResolved(); }));
        return std::pair{atOnce, EventsAtServer(game, "app_open_ad_showing_started").size() - before};
    };

    // A player without adverts is not held up. Once they are due the start waits and shows one.
    EXPECT_EQ(shownAtStart(), std::pair(true, std::size_t{0}));
    MakeAdvertsDue();
    EXPECT_EQ(shownAtStart(), std::pair(false, std::size_t{1}));
    ASSERT_TRUE(WaitUntilClear(game));

    // A rewarded video that the player left the game during stays on screen.
    Mediation().Showing = Outcome::Silent;
    ASSERT_TRUE(game.WaitUntil([] { return CanWatch(); }));
    Viewer{}.Ask();
    ASSERT_TRUE(Game::AdvertisingController().IsAdShowing());
    // The start waits but shows nothing, as the other advert keeps the screen.
    EXPECT_EQ(shownAtStart(), std::pair(false, std::size_t{0}));
}

TEST(Terms, AreAskedAfterTheAdvertOfTheLoadThatRegistersAgain)
{
    std::optional<TestGame> game(std::in_place, UNPACED);
    MakeAdvertsDue();
    ASSERT_TRUE(WaitUntilClear(*game));

    // The game's own server has lost its database, so the game registers again and asks for consent again.
    Restart(game, {.Until = StartUntil::Started, .Meanwhile = [](const std::filesystem::path& folder) {
                       // The side files go with the database, since SQLite could otherwise read
                       // old content back from them.
                       for (const char* ending : {"", "-wal", "-shm", "-journal"})
                           std::filesystem::remove(folder / ("server/server.db" + std::string(ending)));
                   }});
    bool isAdvertFirst = false;
    ASSERT_TRUE(game->WaitUntil(
        [&] {
            // Remembers an advert seen in an earlier frame, as it is gone again by the time the
            // terms appear.
            isAdvertFirst = isAdvertFirst || ShowsAdvert();
            return game->FindButton("AcceptTerms") != nullptr;
        },
        60));
    EXPECT_TRUE(isAdvertFirst);
    EXPECT_EQ(EventsAtServer(*game, "app_open_ad_showing_started").size(), 1u);
    game->TakeErrors();
}

// The server is out of reach when the game starts, and the game registers once it is back. The terms that the new
// account asks for wait for the next load, and the adverts do not.
TEST(Adverts, ShowAfterARegistrationLaterInTheSessionAsInOneThatHadItsServer)
{
    std::optional<TestGame> game(std::in_place,
                                 TestGameOptions{.Until = StartUntil::Hosted, .Adverts = UNPACED.Adverts});
    // Stopped between hosting and starting, so the first attempt to register finds no server.
    game->Server().Stop();
    game->Start();
    game->Server().Start();
    ASSERT_TRUE(game->WaitUntil([] { return CanWatch(); }, 120));
    // Makes sure that the terms really are still open, or the rest would not test adverts without
    // consent.
    ASSERT_FALSE(Game::User().RegisterData().IsGDPRConfirmed());
    MakeAdvertsDue();

    EXPECT_TRUE(game->WaitUntil([] { return Mediation().IsBannerVisible(); }));
    Viewer viewer;
    viewer.Ask();
    EXPECT_TRUE(ShowsAdvert()) << "rewarded";
    ASSERT_TRUE(game->WaitUntil([&] { return viewer.Paid == 1; }));
    ASSERT_TRUE(WaitUntilClear(*game));
    game->Away(10);
    EXPECT_TRUE(game->WaitUntil(ShowsAdvert, 4)) << "app-open on the way back";
    ASSERT_TRUE(WaitUntilClear(*game));

    // The income of a pause is offered for an advert, and paid twice over.
    Game::User().Items().SetCount(Game::Static().Items.Money1()->Id, 0);
    // Half an hour away earns an income. The return may also bring an app-open advert, so the next
    // wait asks for the window with no advert over it.
    game->Away(30 * 60);
    ASSERT_TRUE(game->WaitUntil([&] { return !ShowsAdvert() && game->Shows("IncreaseOfflineRewardWindow"); }));
    const int reward = Scene::FindFirst<IncreaseOfflineRewardWindow>()->GetInChildren<ItemCountView>()->Count();
    // With a reward of 0 the comparison with twice the reward would pass without proving anything.
    ASSERT_GT(reward, 0);
    ASSERT_TRUE(game->WaitUntil([] { return CanWatch(UserAdType::AD_DOUBLE_PASSIVE_INCOME); }));
    game->TapWhenShown("Double");
    ASSERT_TRUE(game->WaitUntil(ShowsAdvert, 4));
    ASSERT_TRUE(game->WaitUntil([&] { return !game->Shows("IncreaseOfflineRewardWindow"); }, 60));
    game->Wait(3);
    EXPECT_EQ(game->Money1(), 2 * reward);
    game->TakeErrors();
}

// A caller waits behind the interstitial, so failure must let it continue, once, with no view
// reported and no lock left on the game.
TEST(Interstitial, OneThatDoesNotShowIsNotReportedAndTheRoadGoesOnOnce)
{
    TestGame game;
    MakeAdvertsDue();
    Mediation().Showing = Outcome::Fail;
    for (int asked = 0; asked < 2; ++asked)
    {
        // The first fails to show, and the second finds none loaded.
        int continued = 0;
        const Promise<> road = InterstitialController().ShowAdvert([&] { ++continued; });
        ASSERT_TRUE(game.WaitUntil([&] { return road.IsResolved(); }));
        EXPECT_EQ(continued, 1);
    }
    EXPECT_EQ(ShownAt(game, UserAdType::AD_INTERSTITIAL), 0u);
    EXPECT_THAT(game.Locks(), IsEmpty());
}

// Goes to the foyer three times: with an advert shown, with one that fails and with the no-ads
// pack. The player must arrive each time, and through a single load.
TEST(Interstitial, StandsBetweenAShopAndTheFoyerAndLetsThePlayerInOnce)
{
    TestGame game(UNPACED);
    MakeAdvertsDue();
    Game::User().Settings().SetTutorStep(99999);
    int foyerLoads = 0;
    // Adds 1 for a foyer load and 0 for another map, so the way back to the shop is not counted.
    Game::MapLoader().MapLoad.Add([&](MapBase& map, UserMap&) { foyerLoads += map.LocationId() == FOYER_LOCATION; });

    struct Case
    {
        Outcome Showing;
        bool NoAds;
    };
    for (const auto& [showing, noAds] : {Case{Outcome::Normal, false}, {Outcome::Fail, false}, {Outcome::Normal, true}})
    {
        SCOPED_TRACE(testing::Message() << "showing " << static_cast<int>(showing) << ", no-ads " << noAds);
        Mediation().Showing = showing;
        // Set in both directions, since the cases share one game and each must start from its own
        // value.
        Game::User().Settings().SetBought(Pack::NoAds, noAds);
        if (!noAds)
            ASSERT_TRUE(game.WaitUntil(
                [] { return Game::AdvertisingController().IsAdvertAvailable(UserAdType::AD_INTERSTITIAL); }));

        const int before = foyerLoads;
        Game::HUD().Content()->LocationHandler->ChangeMap(FOYER_LOCATION);
        if (showing == Outcome::Normal && !noAds)
        {
            ASSERT_TRUE(game.WaitUntil(ShowsAdvert));
            // While the advert is up the foyer must not have been loaded yet.
            EXPECT_EQ(foyerLoads, before);
        }
        ASSERT_TRUE(game.WaitUntil([&] { return game.Location() == FOYER_LOCATION; }, 20));
        ASSERT_TRUE(WaitUntilClear(game));
        // Leaves time for a second load, which would show as before + 2.
        game.Wait(2);
        EXPECT_EQ(foyerLoads, before + 1);

        Game::ChangeMap(1);
        ASSERT_TRUE(game.WaitUntil([&] { return game.Location() == 1; }));
    }
    // One view for three trips, as the failed and the bought-off ones are not reported.
    EXPECT_EQ(ShownAt(game, UserAdType::AD_INTERSTITIAL), 1u);
    EXPECT_THAT(game.Locks(), IsEmpty());
}

TEST(Interstitial, GoesOnOnceWhenItCannotBeReported)
{
    TestGame game(UNPACED);
    MakeAdvertsDue();
    int continued = 0;
    const Promise<> road = InterstitialController().ShowAdvert([&] { ++continued; });
    ASSERT_TRUE(game.WaitUntil(ShowsAdvert));
    // Breaks the connection while the advert is on screen, so that the report after it cannot be
    // sent. The caller still has to go on, and the error has to be logged.
    LocalServiceProvider::Current().Invalidate();
    ASSERT_TRUE(game.WaitUntil([&] { return road.IsResolved(); }));
    EXPECT_EQ(continued, 1);
    EXPECT_THAT(game.TakeErrors(), Contains(HasSubstr("Can't send")));
}

TEST(Interstitial, IsCalledOffByAReloadBehindItsCurtain)
{
    TestGame game;
    MakeAdvertsDue();
    // Keeps app-open adverts from loading, so an advert seen later could only be the interstitial.
    Process::Get<DesktopAppOpenAds>().Loading = Outcome::Silent;
    int continued = 0;
    InterstitialController().ShowAdvert([&] { ++continued; });
    // Early enough that the advert has been asked for but is not on screen yet. The reload must
    // then drop both the advert and the caller's continuation.
    game.Wait(0.45f);
    GameReloader::Reload(false, false);
    EXPECT_FALSE(game.WaitUntil(ShowsAdvert, 8));
    EXPECT_EQ(continued, 0);
}

// Fixes the order after a window closes: the advert, then the task that waited for it, then the
// VIP offer.
TEST(Interstitial, ComesBeforeTheWaitingTaskAndTheVipOffer)
{
    TestGame game(UNPACED);
    MakeAdvertsDue();
    UpgradesWindow::Of();
    game.TapWhenShown("Close");
    bool taskRan = false;
    Game::PlayInterstitial()->OnAdvertComplete([&] { taskRan = true; });
    ASSERT_TRUE(game.WaitUntil(ShowsAdvert));
    // Read while the advert is up: the task may not run under it.
    EXPECT_FALSE(taskRan);
    ASSERT_TRUE(game.WaitUntil([&] { return game.Shows("VipPackWindow"); }));
    EXPECT_TRUE(taskRan);
    game.TapWhenShown("Close");
    EXPECT_TRUE(Game::User().Settings().VipPackPrompted());
}

TEST(Interstitial, DoesNotFollowASecondaryBankOrAReload)
{
    TestGame game;
    // The no-ads offer is left open on purpose here, unlike in MakeAdvertsDue. It would show up in
    // the list of opened windows if an interstitial had been due.
    UserSettings::SetAdsPresent(true);
    std::vector<std::string> opened;
    Game::Windows().WindowOpenEvent.Add([&](AbstractWindow& window) { opened.push_back(window.TypeName()); });

    UpgradesWindow::Of();
    game.Wait(1);
    // This bank opens on top of another window, and closing such a one is no occasion for an
    // advert. The reload that follows closes the upgrades window and is none either.
    BankWindow::Of();
    game.Wait(1);
    game.Back();
    game.Wait(2);
    GameReloader::Reload(false, false);
    game.Wait(1);
    game.Start();
    EXPECT_THAT(opened, ElementsAre("UpgradesWindow", "BankWindow"));
    EXPECT_THAT(AdStatsAtServer(game), Not(Contains("INTERSTITIAL start show")));
}

TEST(Banner, ShowsThoughItWasHiddenWhileItLoaded)
{
    TestGame game;
    MakeAdvertsDue();
    const Ref<AdBannerView> view = Scene::FindFirst<AdBannerView>();
    // Hides and shows the view at once, while its banner is still loading. The banner must appear
    // when it arrives.
    view->SetEnabled(false);
    view->SetEnabled(true);
    EXPECT_TRUE(game.WaitUntil([] { return Mediation().IsBannerVisible(); }));
    // 1920 / 800 is 2.4, and 2.4 times 50 gives a room of 120.
    EXPECT_FLOAT_EQ(view->BannerRect()->Size().y, 1920.f / 800 * 50);
}

TEST(Banner, MakesRoomToMatchItsSize)
{
    TestGame game;
    MakeAdvertsDue();
    const Ref<AdBannerView> view = Scene::FindFirst<AdBannerView>();
    const struct
    {
        // The banner type asked for and the height that the view must reserve: 1920 / 1440 * 100
        // is about 133.3, and the smart banner takes no room.
        AdSizeType Size;
        float Room;
    } cases[] = {{AdSizeType::AnchoredAdaptive, 1920.f / 1440 * 100}, {AdSizeType::SmartBanner, 0}};
    for (const auto& each : cases)
    {
        const_cast<Settings&>(Game::Settings()).BannerType = each.Size;
        // Switching the view off and on makes it ask for a banner again, this time of the type
        // just set.
        view->SetEnabled(false);
        view->SetEnabled(true);
        ASSERT_TRUE(game.WaitUntil([&] { return view->IsBannerLoaded(); }));
        EXPECT_FLOAT_EQ(view->BannerRect()->Size().y, each.Room) << "case " << &each - cases;
    }
}

// A reload must take the banner down and the next start bring it back. The restart then does the
// same with a new game, where the due state comes from storage.
TEST(Banner, ComesBackAfterAReloadAndARestart)
{
    std::optional<TestGame> game(std::in_place);
    const auto appears = [&] { return game->WaitUntil([] { return Mediation().IsBannerVisible(); }); };
    MakeAdvertsDue();
    ASSERT_TRUE(appears());
    GameReloader::Reload(false, false);
    EXPECT_TRUE(game->WaitUntil([] { return !Mediation().IsBannerVisible(); }));
    game->Start();
    EXPECT_TRUE(appears());
    Restart(game);
    EXPECT_TRUE(appears());
}

TEST(Banner, IsAskedForAgainAfterAFailure)
{
    TestGame game;
    Mediation().Loading = Outcome::Fail;
    MakeAdvertsDue();
    game.Wait(1);
    Mediation().Loading = Outcome::Normal;
    // 28 seconds after the failure there is still no banner, and at 32 there is, so the retry lies
    // between the two.
    game.Wait(27);
    EXPECT_FALSE(Mediation().IsBannerVisible());
    game.Wait(4);
    EXPECT_TRUE(Mediation().IsBannerVisible());
}

// The window counts down from 3 and then starts the advert by itself. Closing it in time prevents
// that.
TEST(CountdownWindow, ShowsTheAdvertUnlessItIsDeclined)
{
    TestGame game;
    ASSERT_TRUE(game.WaitUntil([] { return CanWatch(); }));
    const auto watched = InterstitialShowAdWindow::Of("Break", "A video is coming", POINT, 3);
    // Just short of the 3 seconds, so an advert that starts early is caught.
    game.Wait(2.8f);
    EXPECT_FALSE(ShowsAdvert());
    ASSERT_TRUE(WaitUntilClear(game));
    // A watched advert hands back its options, which name the point that was asked for.
    EXPECT_EQ(watched.Value().value().Adp_id, POINT);

    // Another point, since the first has just been used and would have to come back first.
    const int other = UserAdType::AD_BOOST_MONEY;
    ASSERT_TRUE(game.WaitUntil([&] { return CanWatch(other); }));
    const auto declined = InterstitialShowAdWindow::Of("Break", "A video is coming", other, 3);
    game.TapWhenShown("Close");
    // Waits longer than the countdown, so one that kept running after the close would be noticed.
    // The refusal gives no value and is noted on the point itself.
    EXPECT_FALSE(game.WaitUntil(ShowsAdvert, 4));
    EXPECT_FALSE(declined.Value());
    EXPECT_TRUE(AdvertisingController::FindPoint(other)->IsDislined());
}

}
}
