/*
 * Tests the base class of the advert partners by playing the SDK's part: the scripted partner
 * starts nothing by itself, and the tests call its reports in the order they want. The fixture's
 * two callbacks write "complete" or "close" to one list, so a single comparison shows which of
 * them ran, how often and in what order. Reports reach the callbacks with a delay, which is why
 * time passes before the list is read. The last two tests use the desktop mediation and the test
 * partner instead.
 */
#include "core/Game.h"
#include "mobile/PhoneGame.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/adverts/IronSourceAdvertising.h"
#include "mobile/adverts/TestAdvertising.h"
#include "platform/standins/DesktopAdverts.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;

/// Lets the test play the SDK.
class ScriptedPartner : public AbstractMobileAdvertising
{
public:
    using AbstractMobileAdvertising::OnBannerLoaded;
    using AbstractMobileAdvertising::OnBannerLoadFailed;
    using AbstractMobileAdvertising::OnBannerOpened;
    using AbstractMobileAdvertising::OnBannerPaidEvent;
    using AbstractMobileAdvertising::OnInterstitialLoaded;
    using AbstractMobileAdvertising::OnInterstitialLoadFailed;
    using AbstractMobileAdvertising::OnInterstitialOpened;
    using AbstractMobileAdvertising::OnInterstitialPaidEvent;
    using AbstractMobileAdvertising::OnInterstitialRecordImpression;
    using AbstractMobileAdvertising::OnOfferwallLoaded;
    using AbstractMobileAdvertising::OnOfferwallLoadFailed;
    using AbstractMobileAdvertising::OnOfferwallOpened;
    using AbstractMobileAdvertising::OnRewardClosed;
    using AbstractMobileAdvertising::OnRewarded;
    using AbstractMobileAdvertising::OnRewardedInterstitialDismiss;
    using AbstractMobileAdvertising::OnRewardedInterstitialLoaded;
    using AbstractMobileAdvertising::OnRewardedInterstitialLoadFailed;
    using AbstractMobileAdvertising::OnRewardedInterstitialOpened;
    using AbstractMobileAdvertising::OnRewardedInterstitialPaidEvent;
    using AbstractMobileAdvertising::OnRewardedInterstitialRecordImpression;
    using AbstractMobileAdvertising::OnRewardLoaded;
    using AbstractMobileAdvertising::OnRewardLoadFailed;
    using AbstractMobileAdvertising::OnRewardOpened;
    using AbstractMobileAdvertising::OnRewardPaidEvent;
    using AbstractMobileAdvertising::OnRewardRecordImpression;

    // The server's advert events carry this name, by which the tests pick out this partner's own.
    std::string PartnerName() const override { return "scripted"; }
    void UpdateData(const AdPartnerSettings&) override {}

private:
    // Nothing is started, so a shown advert stays up until the test reports its end.
    void StartShowInterstitial() override {}
    void StartShowReward() override {}
    void StartShowRewardedInterstitial() override {}
};

// Holds the running game, the partner under test and the record of callbacks heard.
class AdPartner : public testing::Test
{
protected:
    AbstractMobileAdvertising::Completion Completion()
    {
        return [this](const RawJson&) { heard.push_back("complete"); };
    }

    Action Close()
    {
        return [this] { heard.push_back("close"); };
    }

    // Must stay ahead of the partner, which is added to the object of the running game. The game
    // owns the partner, and the fixture keeps a reference.
    TestGame game;
    ScriptedPartner& partner = Game::Instance().GetObject().Add<ScriptedPartner>();
    std::vector<std::string> heard;
};

// An SDK may report the close before the reward. In the same frame the reward wins and the close
// is dropped; three frames apart both are passed on.
TEST_F(AdPartner, ARewardOutranksTheCloseThatComesWithItButNotAnEarlierOne)
{
    for (const int framesBetween : {0, 3})
    {
        partner.OnRewardLoaded();
        ASSERT_TRUE(partner.ShowRewardAd(7, Completion(), Close()));
        // Refused while the first is showing, and without a callback: the list below has no entry
        // for it.
        EXPECT_FALSE(partner.ShowRewardAd(8, Completion(), Close()));
        partner.OnRewardClosed();
        game.Frames(framesBetween);
        partner.OnRewarded();
        game.Wait(1);
        EXPECT_FALSE(partner.IsAdShowing());
    }
    // The first round gives "complete" alone, the second "close" and then "complete".
    EXPECT_THAT(heard, ElementsAre("complete", "close", "complete"));
}

// The reward is reported while the engine is paused. It has to be kept through those 30 frames and
// delivered once after the return, not lost.
TEST_F(AdPartner, ReportsWaitForTheForeground)
{
    partner.OnRewardLoaded();
    partner.ShowRewardAd(7, Completion(), Close());
    Engine::Get().SetPaused(true);
    partner.OnRewarded();
    game.Frames(30);
    EXPECT_THAT(heard, IsEmpty());
    Engine::Get().SetPaused(false);
    game.Frames(20);
    EXPECT_THAT(heard, ElementsAre("complete"));
}

TEST_F(AdPartner, RetriesAFailedLoadAsTheServerSays)
{
    // Timeouts arrive as text. "soon" is no number, so that timeout is 600.
    partner.UpdateServerSettings({{"err_timeout", "3"}, {"dis_timeout", "soon"}});
    EXPECT_EQ(partner.LoadingDislineTimeout(), 600);
    partner.OnRewardLoadFailed("no fill", true);
    // With a retry after 3 seconds, the load is still failed at 2.5 and under way again at 3.5.
    game.Wait(2.5f);
    EXPECT_TRUE(partner.IsRewardFailed());
    game.Wait(1);
    EXPECT_TRUE(partner.IsRewardLoading());

    // A negative timeout turns the retry off, so the failure is still there after 5 seconds.
    partner.UpdateServerSettings({{"err_timeout", "-1"}});
    partner.OnRewardLoadFailed("no fill", true);
    game.Wait(5);
    EXPECT_TRUE(partner.IsRewardFailed());
}

// Asking for one that is not loaded returns false and still calls the close, so the caller can go
// on. Dismissing a shown one calls it too, which makes two.
TEST_F(AdPartner, ARewardedInterstitialClosesWhenItIsMissingOrDismissed)
{
    EXPECT_FALSE(partner.ShowRewardedInterstitialAd(7, Completion(), Close()));
    partner.OnRewardedInterstitialLoaded();
    EXPECT_TRUE(partner.ShowRewardedInterstitialAd(7, Completion(), Close()));
    partner.OnRewardedInterstitialDismiss();
    game.Wait(1);
    EXPECT_THAT(heard, ElementsAre("close", "close"));
    EXPECT_FALSE(partner.IsAdShowing());
}

// Sends loading, showing, payment and failure reports through the five formats, then compares the
// partner's flags and the exact list of events at the server.
TEST_F(AdPartner, EachFormatTellsTheServerHowItLoads)
{
    // Without a retry the failed states stay as they are until they are checked.
    partner.UpdateServerSettings({{"err_timeout", "-1"}});
    const RawJson unit(Json{{"unit", "u"}});
    partner.OnInterstitialLoaded(unit);
    partner.OnRewardLoaded();
    partner.OnRewardedInterstitialLoaded();
    partner.OnOfferwallLoaded();
    // The banner has to be asked for before its report, as one that is no longer wanted is not
    // taken.
    partner.LoadBannerAd(AdSizeType::Standard, AdPosition::Bottom);
    partner.OnBannerLoaded();
    EXPECT_TRUE(partner.IsInterstitialLoadedReactive.Value() && partner.IsRewardLoaded() &&
                partner.IsRewardedInterstitialLoaded() && partner.IsOfferwallLoadedReactive.Value() &&
                partner.IsBannerLoaded());

    partner.OnInterstitialOpened(unit);
    partner.OnInterstitialRecordImpression();
    partner.OnInterstitialPaidEvent("1");
    partner.OnRewardOpened();
    partner.OnRewardRecordImpression();
    partner.OnRewardPaidEvent("2");
    partner.OnRewardedInterstitialOpened();
    partner.OnRewardedInterstitialRecordImpression();
    partner.OnRewardedInterstitialPaidEvent();
    partner.OnOfferwallOpened();
    partner.OnBannerOpened();
    partner.OnBannerPaidEvent("3");

    // A failed load gives the caller of a shown advert its close; the interstitial's calls nothing.
    partner.ShowOfferwallAd(Completion(), Close());
    partner.OnInterstitialLoadFailed("a");
    partner.OnRewardLoadFailed("b", true);
    partner.OnRewardedInterstitialLoadFailed("c", false);
    partner.OnOfferwallLoadFailed("d");
    partner.OnBannerLoadFailed("e");
    EXPECT_THAT(heard, ElementsAre("close"));
    EXPECT_FALSE(partner.IsInterstitialLoadedReactive.Value() || partner.IsOfferwallLoadedReactive.Value());
    // The reports of failure differ in their flag: with true the reward is marked failed, with
    // false the rewarded interstitial still counts as loading.
    EXPECT_TRUE(partner.IsRewardFailed() && partner.IsRewardedInterstitialLoading() && partner.IsBannerFailed());

    std::vector<std::string> stats;
    // Other partners send events of the same kind, so only those with this partner's name are
    // kept, in the order of their arrival.
    for (const Json& event : EventsAtServer(game, "ad"))
        if (event["name"] == partner.PartnerName())
            stats.push_back(event["stat"]);
    // A paid event given no value is listed without the colon and value that the others have.
    EXPECT_THAT(stats, ElementsAre("INTERSTITIAL loaded", "REWARD loaded", "REWARDED_INTERSTITIAL loaded",
                                   "OFFERWALL loaded", "BANNER loaded", "INTERSTITIAL opened",
                                   "INTERSTITIAL record impression", "INTERSTITIAL paid event: 1", "REWARD opened",
                                   "REWARD record impression", "REWARD paid event: 2", "REWARDED_INTERSTITIAL opened",
                                   "REWARDED_INTERSTITIAL record impression", "REWARDED_INTERSTITIAL paid event",
                                   "OFFERWALL opened", "BANNER opened", "BANNER paid event: 3", "OFFERWALL start show",
                                   "INTERSTITIAL failed: a", "REWARD failed: b", "REWARDED_INTERSTITIAL failed: c",
                                   "OFFERWALL failed: d", "BANNER failed: e"));
}

// The load report can come after the banner was given up. It must not bring the banner back.
TEST_F(AdPartner, ABannerDestroyedWhileLoadingIsNotTaken)
{
    partner.LoadBannerAd(AdSizeType::Standard, AdPosition::Bottom);
    partner.BannerDestroy();
    partner.OnBannerLoaded();
    EXPECT_FALSE(partner.IsBannerPossible());
}

TEST_F(AdPartner, MediationKeepsItsFirstKeysAndCreditsTheOfferwall)
{
    AdvertisingController& adverts = Game::AdvertisingController();
    DesktopAdMediation& sdk = Process::Get<DesktopAdMediation>();
    // A copy taken before the updates, to compare with what the SDK holds afterwards. Neither
    // another key for the same partner nor an update for a second one may change it.
    const auto keys = sdk.AppKeys();
    adverts.UpdatePartner(IronSourceAdvertising::NAME, {{"is_rwrd", "another"}});
    adverts.UpdatePartner("admob", {{"is_rwrd", "another"}});
    EXPECT_EQ(sdk.AppKeys(), keys);
    EXPECT_EQ(sdk.MetaData().at("is_deviceid_optout"), "true");
    // The update for the other name must not have added a partner.
    ASSERT_EQ(adverts.Partners.size(), 1u);

    sdk.OpenOfferwallForBusiness();
    game.Wait(1);
    adverts.GetMobileAdvertising<IronSourceAdvertising>()->ShowOfferwallAd(Completion(), Close());
    game.Wait(7);
    // The offerwall reports its close first and credits the player later, so here "complete"
    // follows "close" and must still be heard.
    EXPECT_THAT(heard, ElementsAre("close", "complete"));
}

TEST_F(AdPartner, TheTestPartnerRewardsWhenItsWindowCloses)
{
    TestAdvertising& test = Game::Instance().GetObject().Add<TestAdvertising>();
    Game::AdvertisingController().AddPartner(test);
    // Gives the new partner time to have an advert ready, as ShowRewardAd must succeed at once.
    game.Wait(3.1f);
    ASSERT_TRUE(test.ShowRewardAd(7, Completion(), Close()));
    game.Wait(1);
    game.Back();
    ASSERT_TRUE(WaitUntilClear(game));
    // Closing the window with the back key counts as watched, and the close itself is not reported
    // on top.
    EXPECT_THAT(heard, ElementsAre("complete"));
}

}
}
