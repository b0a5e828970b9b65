/*
 * Runs a whole game with the desktop versions of its services and checks where events end up: in
 * the attribution, analytics and app-event sinks, or in the action log that the server holds.
 * Received reads a sink back by event name, and EventsAtServer does the same for the server. The
 * sinks are looked up through Process, apart from the game, so a test can set how one starts
 * before Start() and read its counters after a reload. Advertising ids and the share sheet are
 * tested here as well.
 */
#include "core/Game.h"
#include "core/GameReloader.h"
#include "foundation/GameLogger.h"
#include "mobile/MobileShare.h"
#include "mobile/PhoneGame.h"
#include "mobile/PlatformMobile.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/analytics/MobileAnalytics.h"
#include "platform/device/Device.h"
#include "platform/standins/DesktopAdverts.h"
#include "platform/standins/DesktopAnalytics.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "player/ads/UserAdType.h"
#include "service/ServerLogs.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// The parameters of the sink's events of that name, as text.
template <class Sink>
std::vector<std::string> Received(const std::string& name)
{
    // Keeps the order of arrival, so that callers can match the whole list and notice an extra or
    // missing event.
    std::vector<std::string> found;
    for (const AnalyticsSink::Event& event : Process::Get<Sink>().Events())
        if (event.Name == name)
            found.push_back(event.Parameters.Text());
    return found;
}

void SendEventsFromServer(TestGame& game)
{
    // Four entries, of which the tests expect two to arrive: one with n and one without
    // parameters. The bare string must not spoil the batch.
    const Json batch = Json::parse(R"([{"ev_name": "level", "ev_data": {"n": 2}}, {"ev_name": "level", "ev_data": null},
                                       "not an event", {"ev_name": "level"}])");
    // The same batch travels under four keys, yet a sink that is on must show two events from it,
    // not four.
    game.Server().Inject(
        "fllogs2", {{"events", {{"xyz", batch}, {"af_event", batch}, {"fb_event", batch}, {"facebook_event", batch}}}});
    ServerLogs::SendLog("anything");
    // Called for its wait until no log is unsent. The result is dropped.
    EventsAtServer(game, "anything");
}

TEST(Analytics, ServerEventsReachTheSinksThatAreSwitchedOn)
{
    // Halting at Hosted lets the injected flag be in place before Start() carries on.
    std::optional<TestGame> game(std::in_place, TestGameOptions{.Until = StartUntil::Hosted});
    game->Server().Inject("server", {{"fb_event", 0}});
    game->Start();
    SendEventsFromServer(*game);
    // Attribution and analytics get the number as the text "2", while the app events keep it as a
    // number.
    EXPECT_THAT(Received<DesktopAttribution>("level"), ElementsAre(R"({"n":"2"})", "{}"));
    EXPECT_THAT(Received<DesktopAnalytics>("level"), ElementsAre(R"({"n":"2"})", "{}"));
    EXPECT_THAT(Received<DesktopAppEvents>("level"), ElementsAre(R"({"n":2})", "{}"));
    EXPECT_EQ(Process::Get<DesktopAttribution>().UserId(), Game::User().Uid());
    EXPECT_EQ(Process::Get<DesktopAnalytics>().UserId(), Game::User().Uid());

    // The flag is not injected again before this start. Analytics must now stay empty and report
    // its partner as not found, while attribution still gets its two events.
    Restart(game);
    SendEventsFromServer(*game);
    EXPECT_THAT(Received<DesktopAnalytics>("level"), IsEmpty());
    EXPECT_EQ(Received<DesktopAttribution>("level").size(), 2u);
    EXPECT_THAT(game->TakeErrors(), ElementsAre(HasSubstr("Not found Partner Firebase")));
}

TEST(Analytics, AnSdkThatCannotStartDropsOnlyItsOwnEvents)
{
    TestGame game({.Until = StartUntil::Hosted});
    // Has to be set before Start(), or the SDK would already have started normally.
    Process::Get<DesktopAnalytics>().Starting = Outcome::Fail;
    game.Start();
    SendEventsFromServer(game);
    EXPECT_THAT(Received<DesktopAnalytics>("level"), IsEmpty());
    EXPECT_EQ(Received<DesktopAppEvents>("level").size(), 2u);
    EXPECT_THAT(game.TakeErrors(), ElementsAre(HasSubstr("dependencies: UnavailableOther")));
}

TEST(Analytics, AReloadStartsNoSdkAgain)
{
    TestGame game;
    GameReloader::Reload(false, false);
    game.Wait(1);
    game.Start();
    // The sinks outlive a reload, so a second start would show here as 2.
    EXPECT_EQ(Process::Get<DesktopAttribution>().Starts(), 1);
    EXPECT_EQ(Process::Get<DesktopAnalytics>().Starts(), 1);
    EXPECT_EQ(EventsAtServer(game, "af").size(), 1u);
}

TEST(Analytics, BannersAreLeftOutOfTheAttributedRevenue)
{
    // Zero delays let the interstitial show at the first ad point.
    TestGame game({.Adverts = {.FirstInterstitial = 0, .BetweenInterstitials = 0}});
    UserSettings::SetAdsPresent(true);
    game.Wait(2);
    Game::AdvertisingController().ShowAdPoint(UserAdType::AD_INTERSTITIAL, {}, {});
    ASSERT_TRUE(WaitUntilClear(game));
    EXPECT_THAT(Received<DesktopAttribution>("ad_revenue"), ElementsAre(HasSubstr("interstitial")));
    // Analytics hears of the banner first and then of the interstitial; attribution above must
    // have the interstitial alone. The server holds both revenues, 2 against 1.
    EXPECT_THAT(Received<DesktopAnalytics>("ad_impression"),
                ElementsAre(HasSubstr("banner"), HasSubstr("interstitial")));
    EXPECT_EQ(EventsAtServer(game, "af_ad_revenue").size(), 2u);
}

TEST(Analytics, NoIdOrKeyIsWrittenToTheLog)
{
    TestGame game;
    const UserRegisterData& ids = Game::User().RegisterData();
    std::vector<std::string> secrets{ids.AdvertisingId(), ids.AttributionId(), ids.PushToken()};
    for (const auto& [adUnit, key] : Process::Get<DesktopAdMediation>().AppKeys())
        secrets.push_back(key);
    // Waits for the upload, so that lines logged while sending are searched too.
    CommandsAtServer(game, "uname");
    const std::string log = Game::GameLogger().GetCurrentLog();
    // An empty id would be found at position 0 of the log and fail, so the loop also requires that
    // each secret has a value.
    for (const std::string& secret : secrets)
        EXPECT_EQ(log.find(secret), std::string::npos) << '"' << secret << '"';
}

TEST(AdvertisingId, IsNoneWithoutItsServiceAndAskedForOnceOnIos)
{
    TestGame game;
    DesktopTracking& tracking = Process::Get<DesktopTracking>();
    tracking.Reading = Outcome::Fail;
    EXPECT_FALSE(MobileAnalytics::GetAdvertisingId().Value());

    Device::Get().Facts.Platform = DeviceFacts::IOS;
    tracking.Reading = Outcome::Normal;
    tracking.Permission = TrackingStatus::NotDetermined;
    // The answer is held rather than read at once, because it is there only after the question has
    // been confirmed.
    const auto asked = MobileAnalytics::GetAdvertisingId();
    game.TapWhenShown("Confirm");
    EXPECT_TRUE(asked.Value());
    // The status is put back to undetermined, but this time no button is tapped: the call must
    // come back without an id instead of asking again.
    tracking.Permission = TrackingStatus::NotDetermined;
    EXPECT_FALSE(MobileAnalytics::GetAdvertisingId().Value());
}

TEST(Share, OpensOneSheetAtATime)
{
    TestGame game;
    std::vector<ShareResult> results;
    const auto share = [&] {
        Game::Mobile()->Share().ShareText({"Tillwave", "Come and see my shop"},
                                          [&](ShareResult result) { results.push_back(result); });
    };
    share();
    // Made while the first sheet is still open. Three calls end in two results, so this one must
    // report nothing.
    share();
    game.TapWhenShown("Confirm");
    share();
    game.TapWhenShown("Close");
    EXPECT_THAT(results, ElementsAre(ShareResult::Shared, ShareResult::NotShared));
}

}
}
