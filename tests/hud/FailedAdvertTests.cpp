#include "gameplay/mapobjects/MapObjectBoost.h"
#include "hud/HudTest.h"
#include "hud/Rewards.h"
#include "hud/windows/BoostBuyWindow.h"
#include "hud/windows/MapEventWindows.h"
#include "hud/windows/UpgradesWindow.h"
#include "mobile/adverts/AbstractMobileAdvertising.h"
#include "mobile/adverts/AdvertisingController.h"
#include "platform/standins/DesktopAdverts.h"
#include "platform/standins/StandInPanel.h"
#include "player/ads/UserAdType.h"
#include "player/static/ShopItem.h"
#include "ui/controls/BasicButton.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

using State = AbstractMobileAdvertising::State;

/// A window that offers something for a rewarded advert, and whether the advert's reward has come.
struct AdvertOffer
{
    const char* Name;
    std::function<Ref<AbstractWindow>()> Open;
    const char* Button;
    /// Its advert is loaded, and its ad point open.
    std::function<bool()> IsOffered;
    std::function<bool()> IsPaid;
};

/// The ways in which an advert that the player asked for ends without its reward.
struct Failure
{
    const char* Name;
    std::function<void(TestGame&, std::string_view button)> Meet;
};

class FailedAdverts : public HudTest
{
protected:
    static AbstractMobileAdvertising& Partner()
    {
        return *Game::AdvertisingController().GetMobileAdvertising<AbstractMobileAdvertising>();
    }

    static DesktopAdMediation& Mediation() { return Process::Get<DesktopAdMediation>(); }

    std::vector<AdvertOffer> Offers()
    {
        return {{"offline income",
                 [] {
                     Settings().IncrementOfflineReward(1, 1250, 1250);
                     return Ref<AbstractWindow>(IncreaseOfflineRewardWindow::Of(1, 1250, true));
                 },
                 "Double", [] { return Rewards::IsAdReady(UserAdType::AD_DOUBLE_PASSIVE_INCOME); },
                 [] { return Game::User().Items().GetCount(Items().Money1()->Id) == 2500; }},
                {"upgrades",
                 [this] {
                     upgrades = UpgradesWindow::Of();
                     return Ref<AbstractWindow>(upgrades);
                 },
                 "Capacity/BuyAdvert",
                 [this] { return !Below(upgrades->GetObject(), "Capacity/BuyAdvert").Get<BasicButton>()->Locked(); },
                 [this] { return upgrades && upgrades->ActionPerformed; }},
                {"boost",
                 [this] {
                     isBoostBought = false;
                     boost = PlaceBoost(Items().BoostSpeed());
                     return BoostBuyWindow::Of(*boost, [this] { isBoostBought = true; });
                 },
                 "BuyAdvert", [this] { return Rewards::IsAdReady(boost->AdShopItem()->AdvertId); },
                 [this] { return isBoostBought; }}};
    }

    static std::vector<Failure> Failures()
    {
        return {{"refused at the start",
                 [](TestGame& game, std::string_view button) {
                     // The partner has let its advert go while the ad point still has it.
                     Partner().CurrentRewardState.Set(State::Loading);
                     game.TapWhenShown(button);
                     game.Wait(1);
                     Partner().CurrentRewardState.Set(State::Loaded);
                 }},
                {"failed",
                 [](TestGame& game, std::string_view button) {
                     // The network has none to show after all, as after a load that failed: both end alike.
                     Mediation().Showing = Outcome::Fail;
                     game.TapWhenShown(button);
                     game.Wait(1);
                     Mediation().Showing = Outcome::Normal;
                 }},
                {"closed before its reward", [](TestGame& game, std::string_view button) {
                     game.TapWhenShown(button);
                     game.TapWhenShown("SkipAdvert");
                 }}};
    }

    Ref<UpgradesWindow> upgrades;
    Ref<MapObjectBoost> boost;
    bool isBoostBought = false;
};

// Whatever ended the advert, the window is back as it was, nothing is paid or spent, and its buttons work: its advert
// can be had again and pays.
TEST_F(FailedAdverts, LeaveTheirWindowAsItWasAndUsable)
{
    for (const AdvertOffer& offer : Offers())
        for (const Failure& failure : Failures())
        {
            SCOPED_TRACE(fmt::format("{}, {}", offer.Name, failure.Name));
            SetCount(Items().Money1(), 0);
            SetCount(Items().Money2(), 0);
            Settings().ResetOfflineReward(1);
            const Ref<AbstractWindow> window = offer.Open();
            ASSERT_TRUE(window);
            Settle();
            const std::vector<std::string> windows = game.Windows();
            const int reward = Settings().GetOfflineReward(1);

            ASSERT_TRUE(game.WaitUntil(offer.IsOffered));
            failure.Meet(game, offer.Button);
            ASSERT_TRUE(game.WaitUntil(
                [] { return !StandInPanel::CoversTheGame() && !Game::AdvertisingController().IsAdShowing(); }));
            Settle();
            EXPECT_EQ(game.Windows(), windows);
            ASSERT_TRUE(window);
            EXPECT_TRUE(IsShown(window->GetObject()));
            EXPECT_FALSE(offer.IsPaid());
            EXPECT_EQ(game.Money1(), 0);
            EXPECT_EQ(game.Money2(), 0);
            EXPECT_EQ(Settings().GetOfflineReward(1), reward);

            ASSERT_TRUE(game.WaitUntil(offer.IsOffered));
            WatchAdvert(offer.Button);
            EXPECT_TRUE(game.WaitUntil(offer.IsPaid, 10));
            Game::Windows().CloseAllScreens();
            Settle();
        }
}

}

}
