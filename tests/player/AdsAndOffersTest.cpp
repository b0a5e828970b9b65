/*
 * Feeds server answers written as JSON through ApplyAnswer and checks what adverts and offers the
 * player then has, in the live game and in the stored profile. The advert tests share a fixture
 * that waits for adverts to be on offer and then sends records for a point of its own. Times in
 * the records are taken from GameTime::Now(), so tests move past them by letting the game run.
 */
#include "PlayerGame.h"

#include "foundation/GameTime.h"
#include "mobile/adverts/AbstractMobileAdvertising.h"
#include "mobile/adverts/AdOptions.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/ads/UserAds.h"
#include "player/bank/UserBank.h"
#include "player/bank/UserBankPacks.h"
#include "player/offers/UserOffer.h"
#include "player/offers/UserOffers.h"
#include "service/serverobjects/ServerAd.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using namespace testing;

class UserAdsTest : public Test
{
protected:
    static constexpr int POINT = 50;

    UserAdsTest()
    {
        // Without this wait a test could find adverts unavailable merely because the game had just
        // started.
        game.WaitUntil([] { return UserAds::IsRewardAdAvailable(UserAdType::AD_BOOST_SPEED, true); });
    }

    static void SendPoint(std::int64_t inSeconds = 0, bool available = true)
    {
        // Doubled braces are literal ones for fmt. The partner "nobody" is available in each
        // record, so the argument decides only about "iron_source".
        ApplyAnswer(fmt::format(R"({{"user": {{"adverts": {{"{}": {{"type": "reward", "tm": {}, "partners": [
            {{"partner": "nobody", "available": true}}, {{"partner": "iron_source", "available": {}}}]}}}}}}}})",
                                POINT, GameTime::Now() + inSeconds, available));
    }

    static bool IsAvailable() { return UserAds::IsRewardAdAvailable(POINT, true); }

    void WatchAdvert()
    {
        // The advert gets 8 seconds to play before its closing button is tried, then one more for
        // the result to come through.
        game.Wait(8);
        game.TryTap("Close");
        game.Wait(1);
    }

    TestGame game;
};

TEST_F(UserAdsTest, OffersARewardOnlyWhenTheServerAndThePlayerAllowIt)
{
    // No record for this point has been sent yet. A record whose only available partner is
    // "nobody" does not help either.
    EXPECT_FALSE(IsAvailable());
    EXPECT_TRUE(UserAds::IsRewardAdAvailable(UserAdType::AD_UNIVERSAL_SERVER_POINT, true));
    SendPoint(0, false);
    EXPECT_FALSE(IsAvailable());

    // A time 3 seconds ahead holds the point back; the wait of 4.5 seconds goes past it with a
    // margin.
    SendPoint(3);
    EXPECT_FALSE(IsAvailable());
    game.Wait(4.5f);
    EXPECT_TRUE(IsAvailable());
    EXPECT_TRUE(UserAds::IsRewardAdAvailable(UserAdType::AD_BOOST_SPEED, true));

    UserAdPoint& point = *Game::User().Ads().GetUserAdPoint(POINT);
    // A dirty point is withheld until the server sends a new record for it.
    point.SetDirty();
    EXPECT_FALSE(IsAvailable());
    SendPoint();
    EXPECT_TRUE(IsAvailable());

    // The partner's timeout, 2 seconds given as text, is set before the point is disabled. Unlike
    // after SetDirty, a new record does not bring the point back; only the time does.
    point.GetPartner("iron_source")->Partner()->UpdateServerSettings({{"dis_timeout", "2"}});
    point.DislinePoint();
    SendPoint();
    EXPECT_FALSE(IsAvailable());
    game.Wait(2.5f);
    EXPECT_TRUE(IsAvailable());
}

TEST_F(UserAdsTest, StoresWhatARecordNamesAndKeepsWhatItLeavesOut)
{
    const std::size_t partners = Game::User().Ads().GetUserAdPoint(UserAdType::AD_BOOST_SPEED)->Partners().size();
    ASSERT_GT(partners, 0u);
    // The record for 7 has a time only, so its type and partners must survive. The interstitial
    // point is not named at all and must stay as well.
    ApplyAnswer(R"({"user": {"adverts": {"7": {"tm": 5}, "50": {"type": "reward", "tm": 6}}}})");

    const ServerAds& stored = *StoredProfile().GetUser().Ads;
    EXPECT_TRUE(stored.contains(UserAdType::AD_INTERSTITIAL));
    EXPECT_EQ(stored.Find(POINT)->Time, 6);
    const ServerAd& speed = *stored.Find(UserAdType::AD_BOOST_SPEED);
    EXPECT_EQ(speed.Time, 5);
    EXPECT_EQ(speed.AdvertType, "reward");
    ASSERT_TRUE(speed.Partners);
    EXPECT_THAT(*speed.Partners, SizeIs(partners));
    EXPECT_THAT(Game::User().Ads().GetUserAdPoint(UserAdType::AD_BOOST_SPEED)->Partners(), SizeIs(partners));
}

TEST_F(UserAdsTest, ShowsTheServersAdvertAndPassesOverThoseThatCannotShow)
{
    SendPoint();
    // An id that has no point shows nothing, and does not get in the way of the next advert.
    ApplyAnswer(R"({"show_adv": {"id": 404}})");
    EXPECT_FALSE(Game::AdvertisingController().IsAdShowing());

    // This promise stays open until the advert is closed. A second Show meanwhile resolves at once
    // and does not queue up.
    const Promise<> shown = UserServerAdvert{POINT}.Show();
    game.Frames(5);
    EXPECT_TRUE(Game::AdvertisingController().IsAdShowing());
    EXPECT_TRUE(UserServerAdvert{POINT}.Show().IsResolved());
    WatchAdvert();
    EXPECT_TRUE(shown.IsResolved());
}

TEST_F(UserAdsTest, PaysATileOfTheBankForAnAdvert)
{
    SendPoint();
    // A copy, so that its AdvertId can be changed below.
    UserBankPackItem tile = *Game::User().BankPacks().GetById(101);
    std::vector<ItemCounts> outcomes;
    const auto buy = [&] {
        // A failure is recorded as an empty drop, which keeps successes and failures in one list
        // in their order.
        Game::User().Bank().BuyAd(
            tile, [&](const ItemCounts& drop, const AdOptions&) { outcomes.push_back(drop); },
            [&] { outcomes.emplace_back(); });
    };

    buy();
    tile.AdvertId = POINT;
    buy();
    WatchAdvert();
    // Follows the watched advert with no new record for the point, and gives nothing.
    buy();
    EXPECT_THAT(outcomes, ElementsAre(IsEmpty(), tile.Items, IsEmpty()));
}

class TestOffer : public UserOffer
{
public:
    using UserOffer::UserOffer;
    void ShowMainWindow(const RawJson&) override {}
    bool NeedShowIcon() const override { return false; }
};

TEST(UserOffers, KeepsOneRunningOfferOfEachEnabledType)
{
    PlayerGame game;
    UserOffers& offers = Game::User().Offers();
    int updates = 0;
    offers.Updated.Add([&] { ++updates; });
    // The entry "9": 3 is not an object and has to be passed over without spoiling the offer
    // beside it.
    const auto send = [](int id, int secondsLeft, bool reset = false) {
        ApplyAnswer(fmt::format(
            R"({{"user": {{"server": {{"actions": {{"9": 3, "{}": {{"type": "sale", "tm": {}, "reset": {}}}}}}}}}}})",
            id, GameTime::Now() + secondsLeft, reset));
    };

    // No enabled type is called "sale" yet, so the record leaves no offer and signals nothing.
    send(1, 60);
    EXPECT_EQ(updates, 0);

    UserOfferType::Enabled().push_back({"sale", [](int id) { return std::make_shared<TestOffer>(id); }});
    send(1, 60);
    // A second id of a type that already has a running offer is not added. The next record for id
    // 1 prolongs the existing object, from 60 to 90 seconds.
    send(2, 60);
    send(1, 90);
    const std::shared_ptr<TestOffer> first = offers.GetByType<TestOffer>(true);
    EXPECT_THAT(offers.All(), ElementsAre(first));
    EXPECT_EQ(first->TimeLeft(), 90);

    // With reset, the old object ends and a new one takes over the id, so whoever still holds the
    // old pointer sees it as unavailable.
    send(1, 30, true);
    EXPECT_FALSE(first->IsAvailable());
    EXPECT_EQ(offers.GetById(1)->TimeLeft(), 30);

    // An end time in the past removes the offer.
    send(1, -1);
    EXPECT_THAT(offers.All(), IsEmpty());
    // Five records were sent since the type was enabled, so not each of them signals a change.
    EXPECT_EQ(updates, 4);
}

}
}
