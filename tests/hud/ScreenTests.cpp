/*
 * Plays the HUD as a player would, with taps, walks and the stick, and checks what is shown, which
 * windows stand open and what is stored. The tests change counts, settings or timers behind the
 * HUD through the Game singletons, then let frames or seconds pass before they look, because parts
 * of the screen follow the state with a delay. The second half runs in the foyer: its fixture goes
 * there first and counts the map loads that follow, which is how a door or button pressed twice is
 * proved to load once.
 */
#include "core/GameReloader.h"
#include "engine/base/Input.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "gameplay/map/MapLoader.h"
#include "gameplay/map/ShopConfig.h"
#include "gameplay/map/UserProgress.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "hud/BoostTimerIcon.h"
#include "hud/GuiPlayerController.h"
#include "hud/HudTest.h"
#include "hud/LocationHandler.h"
#include "hud/MainScreen.h"
#include "hud/ResourcePanel.h"
#include "hud/Rewards.h"
#include "player/UserMap.h"
#include "service/serverobjects/ServerMaps.h"

namespace tillwave
{

namespace
{

using testing::ElementsAre;

using Hud = HudTest;

// Asking for the HUD again must give back the same content, while a reload must replace it. The
// Ref turns false once its object is gone, so the wait ends when the old HUD has been destroyed
// and the new game can be steered.
TEST_F(Hud, HasOneContentForEachLoad)
{
    const Ref<HUDContent> first = Game::HUD().Content();
    Game::HUD().InitHud();
    EXPECT_EQ(Game::HUD().Content(), first);

    // The reward is still on its way when the reload begins, so the empty top layer below also
    // proves that nothing in flight is carried over.
    Rewards::Grant({Items().Money1(), 5});
    GameReloader::Reload(false, true);
    ASSERT_TRUE(game.WaitUntil([&] { return !first && game.CanSteer(); }));
    // Inactive contents are included, or a hidden leftover of the old HUD would go unnoticed.
    EXPECT_EQ(Scene::FindAll<HUDContent>(Inactive::Include).size(), 1u);
    EXPECT_TRUE(Game::HUD().HudTopLayer().Children().empty());
    EXPECT_TRUE(IsShown(OnHud("MainScreen")));
}

// The count goes 150, 120, 150. The two direct changes show that a rise scales the icon and a drop
// does not; the grant shows that the label holds its old value until the reward lands.
TEST_F(Hud, CountsARewardWhenItLandsAndPulsesOnlyOnARise)
{
    const Object& icon = OnHud("Money1Panel/Icon");
    SetCount(Items().Money1(), 150);
    game.Frames(5);
    EXPECT_GT(icon.LocalScale().x, 1);
    // Lets the pulse run out. Without it the scale checked after the drop to 120 could still
    // belong to this rise.
    game.Wait(1);

    SetCount(Items().Money1(), 120);
    game.Frames(5);
    EXPECT_EQ(icon.LocalScale().x, 1);

    // 120 and 30 make 150, but after five frames the label must still read 120.
    Rewards::Grant({Items().Money1(), 30});
    game.Frames(5);
    EXPECT_EQ(TextOf(OnHud("Money1Panel/Amount")), "120");
    LetRewardsLand();
    EXPECT_EQ(TextOf(OnHud("Money1Panel/Amount")), "150");
    EXPECT_EQ(StoredCount(Items().Money1()), 150);
}

// FindButton finds what a press can reach, so the panel counts as missing while the settings
// window covers it. Lifting it makes it reachable over the window, and putting it back covers it
// again.
TEST_F(Hud, AMoneyPanelCanBeLiftedOverAWindow)
{
    ResourcePanel& panel = *Game::HUD().Content()->Money1Panel;
    Tap("Settings");
    EXPECT_FALSE(game.FindButton("Money1Panel"));
    panel.AddToWindow();
    EXPECT_TRUE(game.FindButton("Money1Panel"));
    panel.AddBackToHud();
    Settle();
    EXPECT_FALSE(game.FindButton("Money1Panel"));

    // With the window gone nothing covers the panel, so the last check depends on
    // SetButtonsNotClickable alone.
    Tap("Close");
    panel.SetButtonsNotClickable();
    EXPECT_FALSE(game.FindButton("Money1Panel"));
}

TEST_F(Hud, ButtonsComeWithTheirFeaturesAndOpenTheirWindows)
{
    for (const char* button : {"Bank", "Quests", "Compass", "Foyer"})
        EXPECT_FALSE(game.FindButton(button)) << button;

    // Bank and Quests are found only after these settings. Compass and Foyer are checked for their
    // absence and are not opened here.
    Settings().SetIsShopAvailable(true);
    Settings().SetIsQuestsAvailable(true);
    for (const auto& [button, window] : {std::pair{"Bank", "BankWindow"},
                                         {"Quests", "QuestsWindow"},
                                         {"Settings", "SettingsWindow"},
                                         {"Money1Panel", "BankWindow"},
                                         {"Money2Panel", "BankWindow"}})
    {
        Tap(button);
        // An exact match, so a second window opened by the same tap would fail here, and one left
        // behind would fail after Close.
        EXPECT_THAT(game.Windows(), ElementsAre(window));
        Tap("Close");
        EXPECT_THAT(game.Windows(), ElementsAre());
    }
}

// Takes each pack through three states: not yet prompted, prompted and bought. The button is to be
// seen in the middle one alone.
TEST_F(Hud, ShowsAPackThatIsOfferedUntilItIsBought)
{
    const Ref<MainScreen> screen = Scene::FindFirst<MainScreen>();
    for (const auto& [pack, button] : {std::pair{Pack::NoAds, "MainScreen/NoAds"},
                                       {Pack::Vip, "MainScreen/VipPack"},
                                       {Pack::Cleaner, "MainScreen/CleanerPack"},
                                       {Pack::Plumber, "MainScreen/PlumberPack"},
                                       {Pack::Robot, "MainScreen/RobotPack"},
                                       {Pack::SnackEmployee, "MainScreen/SnackEmployeePack"},
                                       {Pack::ClimateEmployee, "MainScreen/ClimateEmployeePack"}})
    {
        SCOPED_TRACE(button);
        // Calling PromptPack is not enough to bring up the button while the pack is not marked as
        // prompted in the settings. Setting that mark shows it without a further call.
        screen->PromptPack(pack);
        EXPECT_FALSE(IsShown(OnHud(button)));
        Settings().SetPrompted(pack);
        EXPECT_TRUE(IsShown(OnHud(button)));
        Settings().SetBought(pack);
        screen->PromptPack(pack);
        EXPECT_FALSE(IsShown(OnHud(button)));
    }
}

TEST_F(Hud, TheCompassHintGoesWithAPressOnTheCompass)
{
    // The compass has to be available first, since Tap needs its button. The hint is then started
    // directly on the screen.
    Settings().SetIsCompassAvailable(true);
    Scene::FindFirst<MainScreen>()->DoCompassShow();
    game.Wait(2);
    EXPECT_TRUE(IsShown(OnHud("CompassHint")));
    Tap("Compass");
    EXPECT_FALSE(IsShown(OnHud("CompassHint")));
}

// A press and release on the spot counts as a tap. A press that moves steers instead: the base
// jumps to the finger, stays there during the drag and returns home on release.
TEST_F(Hud, TheStickComesToTheFingerAndTellsATapFromADrag)
{
    GuiPlayerController& controls = *Game::HUD().Content()->PlayerController;
    const UiRect& base = UiRect::Of(OnHud("Joystick/Base"));
    const Vec2 home = base.ScreenRect().Center();
    int taps = 0;
    controls.SetOnButtonClick([&] { ++taps; });

    game.TapAt({200, 500});
    EXPECT_EQ(taps, 1);

    // The pointer is placed before the button goes down, and frames pass before it moves on, so
    // that the press is seen at (200, 500). The base must stay within 1 of that point although the
    // finger ends 200 further right.
    Input::MovePointer({200, 500});
    Input::SetButton(PointerButton::Primary, true);
    game.Frames(3);
    Input::MovePointer({400, 500});
    game.Frames(3);
    EXPECT_LT(glm::distance(base.ScreenRect().Center(), Vec2(200, 500)), 1);
    EXPECT_FLOAT_EQ(controls.Horizontal(), 1);

    Input::SetButton(PointerButton::Primary, false);
    game.Frames(3);
    // Still 1 from the tap above: letting go of a drag must not count as another.
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(controls.Horizontal(), 0);
    EXPECT_LT(glm::distance(base.ScreenRect().Center(), home), 1);
}

// The ring shows the time left as a share of the boost's full value. Half the value gives about
// 0.5, with a tolerance that leaves room for the second that passes.
TEST_F(Hud, ABoostIconCountsItsBoostDown)
{
    const Item& boost = *Items().BoostSpeed();
    Map().UserMap().ServerData().BoostTimers[boost.Id] = boost.Value / 2;
    game.Wait(1.1f);
    EXPECT_TRUE(IsShown(OnHud("SpeedBoost")));
    EXPECT_FALSE(IsShown(OnHud("CleanerBoost")));
    EXPECT_NEAR(OnHud("SpeedBoost/Ring").Get<Image>()->FillAmount(), 0.5f, 0.05f);

    Map().UserMap().ServerData().BoostTimers[boost.Id] = 1;
    game.Wait(2.1f);
    EXPECT_FALSE(IsShown(OnHud("SpeedBoost")));
}

// The icon is tied to the offer object, not to a time set here: destroying the object must take
// the icon away within 1.1 seconds.
TEST_F(Hud, TheVisitorIconOpensItsOfferForAsLongAsThatLasts)
{
    auto& offer = dynamic_cast<MapObjectBoostPremiumVisitor&>(
        Map().AddNewObject(*Assets::Load<Template>("Boosts/PremiumVisitor"), nullptr, {100, 0, 100}));
    offer.SetBoost(*Items().BoostPremiumVisitor());
    Game::HUD().Content()->BoostPremiumVisitorIcon->StartTimer(offer);

    Tap("VisitorBoost");
    EXPECT_THAT(game.Windows(), ElementsAre("BoostBuyPremiumVisitorWindow"));
    offer.GetObject().Destroy();
    game.Wait(1.1f);
    EXPECT_FALSE(IsShown(OnHud("VisitorBoost")));
}

// Starts in the foyer with the tutorial far behind. The listener is added after GoTo, so the trip
// to the foyer itself is not in the count.
class Foyer : public HudTest
{
protected:
    // Against the cap of 360 that the door displays, 90 fills the bar to 0.25.
    static constexpr int REWARD = 90;

    Foyer()
    {
        Settings().SetTutorStep(99999);
        GoTo(FOYER_LOCATION);
        Game::MapLoader().MapLoad.Add([this](MapBase&, UserMap&) { ++loads; });
    }

    // Doors are found by their object name, so the foyer must be loaded and have a door of that
    // number.
    static TransitionPoint& Door(int shop)
    {
        return *Scene::FindObject("Door" + std::to_string(shop))->Get<TransitionPoint>();
    }

    // Enters the door through the handler without walking, then gives its details two frames to
    // appear.
    void StepOn(int shop)
    {
        Game::HUD().Content()->LocationHandler->EnterTransition(Door(shop));
        game.Frames(2);
    }

    static void PileUpReward()
    {
        // Cleared first, so the pile is exactly REWARD whatever was stored before.
        Settings().ResetOfflineReward(1);
        Settings().IncrementOfflineReward(1, REWARD, REWARD);
    }

    int loads = 0;
};

TEST_F(Foyer, IsLeftAndReachedByTheButtonsOfItsScreens)
{
    EXPECT_FALSE(IsShown(OnHud("MainScreen")));
    Tap("Return");
    WaitForLocation(1);
    EXPECT_FALSE(IsShown(OnHud("FoyerScreen")));
    EXPECT_EQ(Game::ShopConfig().CurrentLocation(), 1);
    EXPECT_FALSE(game.FindButton("Foyer"));

    // The shop's own HUD has no Foyer button here, so the way back leads through the placement
    // screen of a stand.
    const Ref<MapObjectBase> stand = Map().GetMapObjectById("StandShirt");
    stand->UserMapObject()->Data().LevelId = 1;
    Game::HUD().Content()->LocationHandler->OpenPlacement(*stand);
    game.TapWhenShown("Foyer");
    // A second press, if the button can still be pressed, must not start another load. The total
    // of 2 is one load for Return and one for Foyer, and the three seconds give a surplus one time
    // to show.
    game.TryTap("Foyer");
    WaitForLocation(FOYER_LOCATION);
    game.Wait(3);
    EXPECT_EQ(loads, 2);
}

TEST_F(Foyer, ADoorShowsWhatIsBehindIt)
{
    // One past the last shop, which is the door that announces a shop to come.
    const int announced = ShopCount() + 1;
    for (const auto& [shop, state] : {std::pair{1, "OpenState"}, {2, "CloseState"}, {announced, "ComingSoonState"}})
    {
        StepOn(shop);
        // Checks the three states together, so that exactly one of them may be visible.
        for (const std::string_view other : {"OpenState", "CloseState", "ComingSoonState"})
            EXPECT_EQ(IsShown(OnHud(std::string(other))), other == state) << shop << other;
        EXPECT_EQ(game.FindButton("Enter") != nullptr, shop == 1);
        Tap(shop == announced ? "Ok" : "Close");
        EXPECT_FALSE(IsShown(OnHud("Details")));
    }

    // The same by walking: the details open on arrival and close again when the stick leads away
    // from the door.
    game.Walk("Door1");
    EXPECT_TRUE(IsShown(OnHud("OpenState")));
    game.Stick({0, -1}, 1.5f);
    EXPECT_FALSE(IsShown(OnHud("Details")));
}

TEST_F(Foyer, EntersOnceHoweverOftenTheDoorWasSteppedOnAndOffersTheReward)
{
    PileUpReward();
    // The door is entered twice and Enter is pressed twice, yet one load must follow. The reward
    // is then offered in the shop.
    StepOn(1);
    StepOn(1);
    EXPECT_EQ(TextOf(OnHud("Earned")), "90");
    EXPECT_EQ(TextOf(OnHud("Cap")), "/360");
    EXPECT_FLOAT_EQ(OnHud("RewardBar/Fill").Get<Image>()->FillAmount(), 0.25f);

    Tap("Enter");
    game.TryTap("Enter");
    WaitForLocation(1);
    game.Wait(3);
    EXPECT_EQ(loads, 1);
    EXPECT_THAT(game.Windows(), ElementsAre("IncreaseOfflineRewardWindow"));
}

TEST_F(Foyer, AnAdvertDoublesTheRewardOnTheWayIn)
{
    PileUpReward();
    // With the balance at 0, the final amount is the payment itself: 2 * 90 = 180. The skipped
    // advert before it must leave the pile of 90 untouched.
    SetCount(Items().Money1(), 0);
    StepOn(1);
    SkipAdvert("Double");
    EXPECT_EQ(Settings().GetOfflineReward(1), REWARD);

    StepOn(1);
    WatchAdvert("Double");
    WaitForLocation(1);
    LetRewardsLand();
    EXPECT_EQ(game.Money1(), 2 * REWARD);
    EXPECT_EQ(StoredCount(Items().Money1()), 2 * REWARD);
    EXPECT_EQ(Settings().GetOfflineReward(1), 0);
}

TEST_F(Foyer, AnAdvertRaisesTheIncomeUpToItsTopLevel)
{
    const OfflineRewards& incomes = Game::Static().OfflineRewards;
    // Levels count from 0, so the last one is the count less 1. Starting one below it, a single
    // advert reaches the top, where the Raise button gives way to the notice.
    const int top = incomes.Count(1) - 1;
    Settings().SetLevelOfflineReward(1, top - 1);
    StepOn(1);
    WatchAdvert("Raise");

    EXPECT_EQ(Settings().GetLevelOfflineReward(1), top);
    EXPECT_EQ(TextOf(OnHud("Takings/Income")), std::to_string(incomes.GetIncome(1, top)) + "/m");
    EXPECT_TRUE(IsShown(OnHud("TopLevel")));
    EXPECT_FALSE(IsShown(OnHud("Raise")));
}

}

}
