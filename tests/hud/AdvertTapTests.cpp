#include "engine/canvas/UiRect.h"
#include "gameplay/map/UserProgress.h"
#include "gameplay/mapobjects/TransitionPoint.h"
#include "hud/HudTest.h"
#include "hud/LocationHandler.h"
#include "hud/windows/BoostBuyWindow.h"
#include "hud/windows/MapEventWindows.h"
#include "hud/windows/UpgradesWindow.h"
#include "mobile/adverts/AbstractMobileAdvertising.h"
#include "mobile/adverts/AdvertisingController.h"
#include "platform/standins/DesktopAdverts.h"
#include "platform/standins/StandInPanel.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

/// A place that shows a rewarded advert: what it opens, its advert button, and the window that the advert returns
/// to. The foyer's panel is not one: a skipped advert leaves it hidden until the player steps on the door again.
struct AdvertPlace
{
    const char* Name;
    std::function<Ref<Object>()> Open;
    const char* Button;
};

class AdvertTaps : public HudTest, public testing::WithParamInterface<glm::ivec2>
{
protected:
    AdvertTaps() : HudTest({.Size = GetParam()}) {}

    static std::vector<AdvertPlace> Places()
    {
        const auto window = [](const Ref<AbstractWindow>& opened) {
            return opened ? Ref<Object>(opened->GetObject()) : Ref<Object>();
        };
        return {
            {"offline income",
             [=] {
                 Settings().IncrementOfflineReward(1, 1250, 1250);
                 return window(IncreaseOfflineRewardWindow::Of(1, 1250, true));
             },
             "Double"},
            {"upgrades", [=] { return window(UpgradesWindow::Of()); }, "Capacity/BuyAdvert"},
            {"boost", [=] { return window(BoostBuyWindow::Of(PlaceBoost(Items().BoostSpeed()), {})); }, "BuyAdvert"},
            // These two are in the foyer, where the first goes.
            {"foyer's reward",
             [] {
                 Settings().SetTutorStep(99999);
                 Game::ChangeMap(FOYER_LOCATION);
                 return Ref<Object>();
             },
             "Double"},
            {"foyer's income", [] { return Ref<Object>(); }, "Raise"},
        };
    }

    /// Stands on the first shop's door with some income piled up there.
    void StepOnTheFirstDoor()
    {
        WaitForLocation(FOYER_LOCATION);
        Settings().ResetOfflineReward(1);
        Settings().IncrementOfflineReward(1, 90, 90);
        Game::HUD().Content()->LocationHandler->EnterTransition(*Scene::FindObject("Door1")->Get<TransitionPoint>());
        Settle();
    }

    /// Taps the button once its advert is loaded, and returns, once the advert is up, the place where Skip lies over
    /// the HUD's gear.
    Vec2 StartAdvert(std::string_view button)
    {
        EXPECT_TRUE(game.WaitUntil([] {
            return Game::AdvertisingController().GetMobileAdvertising<AbstractMobileAdvertising>()->IsRewardLoaded();
        }));
        game.TapWhenShown(button, 30);
        EXPECT_TRUE(game.WaitUntil([&] { return game.FindButton("SkipAdvert") != nullptr; }));
        const Vec2 gear = UiRect::Of(OnHud("Settings")).ScreenRect().Center();
        const Ref<Object> skip = game.FindButton("SkipAdvert");
        EXPECT_TRUE(skip && UiRect::Of(*skip).ScreenRect().Contains(gear));
        return gear;
    }
};

// Skip lies over the HUD's gear, which a window may cover. Neither the tap on Skip nor the next ones there, while the
// advert closes and the game hears of it, may reach what is under them; and the window that the advert came from is
// on screen in every frame that the advert is not.
TEST_P(AdvertTaps, NoTapPassesThroughAClosingAdvertAndItsWindowIsBackAtOnce)
{
    for (const AdvertPlace& place : Places())
    {
        SCOPED_TRACE(place.Name);
        const Ref<Object> cameFrom = place.Open();
        if (std::string_view(place.Name).starts_with("foyer"))
            StepOnTheFirstDoor();
        Settle();
        const std::vector<std::string> windows = game.Windows();
        const int reward = Settings().GetOfflineReward(1);

        const Vec2 skip = StartAdvert(place.Button);
        ASSERT_TRUE(StandInPanel::CoversTheGame());

        int bareFrames = 0;
        const Lifetime watching;
        game.FrameRan.Add(
            watching, [&](double) { bareFrames += cameFrom && !StandInPanel::CoversTheGame() && !IsShown(*cameFrom); });
        game.TapAt(skip);
        ASSERT_FALSE(StandInPanel::CoversTheGame());
        // A tap every tenth of a second at the same place, until the game has heard that the advert ended.
        for (int tap = 0; tap < 30; ++tap)
        {
            game.Frames(3);
            if (!Game::AdvertisingController().IsAdShowing())
                break;
            game.TapAt(skip);
        }
        ASSERT_FALSE(Game::AdvertisingController().IsAdShowing());
        game.Wait(1);
        EXPECT_EQ(bareFrames, 0);

        EXPECT_EQ(game.Windows(), windows);
        EXPECT_EQ(Settings().GetOfflineReward(1), reward);
        if (cameFrom)
            EXPECT_TRUE(IsShown(*cameFrom));
        Game::Windows().CloseAllScreens();
        Settle();
    }
}

// The advert at a return to the game, over the shop that the player left.
TEST_P(AdvertTaps, NoTapPassesThroughTheClosingAdvertOfAReturn)
{
    UserSettings::SetAdsPresent(true);
    game.Away(20);
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindButton("SkipAdvert") != nullptr; }));
    const Vec2 skip = UiRect::Of(OnHud("Settings")).ScreenRect().Center();
    const std::vector<std::string> windows = game.Windows();
    game.TapAt(skip);
    ASSERT_FALSE(StandInPanel::CoversTheGame());
    for (int tap = 0; tap < 3; ++tap)
    {
        game.Frames(3);
        game.TapAt(skip);
    }
    Settle();
    EXPECT_EQ(game.Windows(), windows);
}

// An ad network that never says how its advert ended keeps the screen locked for a few seconds at most.
TEST_P(AdvertTaps, AnAdvertWhoseEndIsNeverHeardFreesTheScreenSoon)
{
    Settings().IncrementOfflineReward(1, 1250, 1250);
    const Ref<IncreaseOfflineRewardWindow> window = IncreaseOfflineRewardWindow::Of(1, 1250, true);
    const Vec2 skip = StartAdvert("Double");
    Process::Get<DesktopAdMediation>().SetListener({});
    game.TapAt(skip);
    game.TapAt(skip);
    EXPECT_THAT(game.Windows(), ElementsAre("IncreaseOfflineRewardWindow"));
    EXPECT_TRUE(IsShown(window->GetObject()));
    EXPECT_THAT(game.Locks(), Contains("advert_lock"));
    game.Wait(6);
    EXPECT_THAT(game.Locks(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, AdvertTaps,
                         testing::Values(glm::ivec2(540, 960), glm::ivec2(540, 1170), glm::ivec2(768, 1024)),
                         [](const testing::TestParamInfo<glm::ivec2>& shape) {
                             return fmt::format("{}x{}", shape.param.x, shape.param.y);
                         });

}

}
