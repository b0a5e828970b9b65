#include "SocialGame.h"

#include "core/GameReloader.h"
#include "drive/AutoPlayer.h"
#include "mobile/adverts/AdOptions.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/purchases/SocialPurchase.h"
#include "player/UserData.h"
#include "player/ads/UserAds.h"
#include "player/bank/MetaPayment.h"
#include "player/bank/UserBank.h"
#include "server/GameServer.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace tillwave
{
namespace
{

using namespace testing;

std::string Launch(const std::string& network)
{
    return fmt::format(R"({{"sn": "{}"}})", network);
}

class OnEveryPage : public TestWithParam<const char*>
{
};

INSTANTIATE_TEST_SUITE_P(Networks, OnEveryPage, Values("vk", "ok", "fb", "mm", "local"),
                         [](const auto& network) { return network.param; });

TEST_P(OnEveryPage, TheGamePlaysUnderTheAccountOfTheLaunchAndResumesIt)
{
    const auto configure = [](HostOptions& host) { host.LaunchVars = RawJson::Parse(Launch(GetParam())); };
    std::optional<TestGame> game(std::in_place, TestGameOptions{.Configure = configure});
    ASSERT_TRUE(AutoPlayer(*game).PlayUntil([&] { return game->TutorStep() >= 2; }, 60));
    game->Wait(15);
    const int step = game->TutorStep();
    const std::string uid = Game::User().Uid();

    EXPECT_FALSE(Game::Mobile());
    EXPECT_THAT(game->Server().Uids(), ElementsAre(uid));
    EXPECT_THAT(game->Server().Entries(uid), Not(IsEmpty()));

    Restart(game);
    EXPECT_EQ(Game::User().Uid(), uid);
    EXPECT_EQ(game->TutorStep(), step);

    // A server that has lost its database gives the page's player a new account, under which the progress goes on.
    Restart(game, {.Meanwhile = [](const std::filesystem::path& folder) {
                for (const char* ending : {"", "-wal", "-shm", "-journal"})
                    std::filesystem::remove(folder / (std::string("server/server.db") + ending));
            }});
    EXPECT_EQ(game->TutorStep(), step);
    EXPECT_THAT(game->Server().Uids(), ElementsAre(Game::User().Uid()));
    ASSERT_TRUE(AutoPlayer(*game).PlayUntil([&] { return game->TutorStep() > step; }, 120));
    game->Wait(15);
    EXPECT_THAT(game->Server().Entries(Game::User().Uid()), Not(IsEmpty()));
}

TEST(OnAPage, AfterAReloadInPlaceTheNewAdapterHearsThePage)
{
    SocialGame game(Launch("vk"), StartUntil::Playing);
    const Ref<UserData> user = Game::User();
    GameReloader::Reload(true, false);
    ASSERT_TRUE(game.WaitUntil([&] { return !user && game.IsLoaded(); }));
    EXPECT_THAT(game.Calls("onAdapterInit"), SizeIs(2));

    game.Page().Calls.clear();
    const auto profile = game.Adapter().GetProfile();
    game.Frames(3);
    EXPECT_TRUE(profile.IsResolved());
    EXPECT_THAT(game.Calls("api"), SizeIs(1));
    EXPECT_THAT(game.TakeErrors(), IsEmpty());
}

class OnAPageThatSells : public TestWithParam<const char*>
{
protected:
    SocialGame game{Launch(GetParam()), StartUntil::Playing};
};

INSTANTIATE_TEST_SUITE_P(Networks, OnAPageThatSells, Values("vk", "ok"),
                         [](const auto& network) { return network.param; });

TEST_P(OnAPageThatSells, APaymentIsCreditedOnce)
{
    UserBank& bank = Game::User().Bank();
    const UserBank::Position position = bank.GetById(2);
    const int before = game.Money2();
    bank.Buy(position, std::make_shared<ShopMetaPayment>(position, true));
    game.Wait(1);
    EXPECT_EQ(game.Calls("payment").size() + game.Calls("FAPI.UI.showPayment").size(), 1u);
    EXPECT_EQ(game.Money2(), before);

    const RawJson paid = RawJson::Parse(R"({"item_id": 2, "product_code": 2, "sig": "signed"})");
    for (int twice = 0; twice < 2; ++twice)
    {
        Process::Get<SocialPurchase>().OnServerPaymentTransaction({{"t1", paid}});
        game.Wait(4);
    }
    EXPECT_EQ(game.Money2(), before + position->BuyItemCount()->Count);
    EXPECT_EQ(bank.FixedPayCount(), 1);
}

TEST_P(OnAPageThatSells, AnAdvertIsRewardedOnlyWhenThePageSaysItWasWatched)
{
    constexpr int POINT = UserAdType::AD_BOOST_SPEED;
    std::vector<bool> rewarded;
    const auto onWatched = [&](const AdOptions& options) {
        rewarded.push_back(true);
        AdvertisingController::ReportShown(options);
    };
    for (const Outcome outcome : {Outcome::Normal, Outcome::Cancel})
    {
        ASSERT_TRUE(game.WaitUntil([] { return UserAds::IsRewardAdAvailable(POINT, true); }));
        game.Page().Answering = outcome;
        Game::AdvertisingController().ShowAdPoint(POINT, onWatched, [&] { rewarded.push_back(false); });
        game.Wait(2);
    }
    EXPECT_THAT(rewarded, ElementsAre(true, false));
    EXPECT_THAT(game.Locks(), IsEmpty());
}

}
}
