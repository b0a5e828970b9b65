#include "engine/base/Input.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/render/Sprite.h"
#include "gameplay/mapobjects/MapObjectBuyPoint.h"
#include "hud/HudTest.h"
#include "hud/windows/GDPRWindow.h"
#include "hud/windows/InfoWindow.h"
#include "hud/windows/MapEventWindows.h"
#include "hud/windows/QuestsWindow.h"
#include "hud/windows/SettingsWindow.h"
#include "hud/windows/UpdateWindows.h"
#include "platform/device/Device.h"
#include "platform/standins/StandInPanel.h"
#include "player/UserMapObject.h"
#include "player/UserQuests.h"
#include "service/serverobjects/ServerMaps.h"
#include "service/serverobjects/ServerQuests.h"
#include "ui/controls/BasicButton.h"

namespace tillwave
{

namespace
{

using testing::ElementsAre;

using Windows = HudTest;

// The callback looks at the window it belongs to. It must find it closing already, so that an
// action may open a window of its own.
TEST_F(Windows, AMessageClosesBeforeItsButtonActs)
{
    const Ref<InfoWindow> window = InfoWindow::Of("Hello", "World", false);
    bool wasClosing = false;
    // Two buttons are added but one can be pressed, and it is found under the name Ok whatever its
    // caption. The first, added with a last argument of false, is not listed.
    window->AddButton(ButtonPrefab::RedSquareButtonWithText, "No", nullptr, {}, false)
        .AddButton(ButtonPrefab::GreenSquareButtonWithIconAndText, "5", Items().Money2(),
                   [&] { wasClosing = window->IsClosing(); })
        .FinishAddingButtons();
    Settle();
    EXPECT_EQ(window->ClassName(), "InfoWindow Hello");
    EXPECT_THAT(game.Buttons(), ElementsAre("Ok"));

    Tap("Ok");
    EXPECT_TRUE(wasClosing);

    // Without a title the class name carries no suffix, and without buttons the back key still
    // closes the message.
    EXPECT_EQ(InfoWindow::Of("", "Only the back key", false)->ClassName(), "InfoWindow");
    Settle();
    game.Back();
    Settle();
    EXPECT_THAT(game.Windows(), ElementsAre());
}

// An error replaces the windows that are open and turns away those asked for while it stands. The
// back key does not close it.
TEST_F(Windows, AnErrorStandsAloneUntilItsButtonIsPressed)
{
    SettingsWindow::Of();
    bool couldOpen = false;
    // Records whether windows may be created at the moment the callback runs: the block must be
    // lifted before the call, not after it.
    InfoWindow::OfError("server_not_available", "", [&] { couldOpen = Game::Windows().NewWindowsCreationAvailable(); });
    Settle();
    // The second error and the notice are dropped, so this callback must not run. The title
    // checked below is still that of the first error.
    InfoWindow::OfError("game_logic_error", "", [] { FAIL(); });
    InfoScreenExtensions::OfNoFreeSpace();
    game.Back();
    Settle();
    EXPECT_EQ(game.Windows().size(), 1u);
    EXPECT_EQ(TextOf(InWindow("Title")), "No connection");

    Tap("Ok");
    EXPECT_TRUE(couldOpen);
    EXPECT_THAT(game.Windows(), ElementsAre());

    // A request that fails again at once, from the callback of the last error, gets a window of its own.
    bool retried = false;
    InfoWindow::OfError("server_not_available", "",
                        [&] { InfoWindow::OfError("server_not_available", "", [&] { retried = true; }); });
    Settle();
    Tap("Ok");
    Settle();
    // The first Ok has closed one error and its callback has opened the next, so one window stands
    // again and creation is blocked again until the second Ok.
    EXPECT_EQ(game.Windows().size(), 1u);
    EXPECT_FALSE(Game::Windows().NewWindowsCreationAvailable());
    Tap("Ok");
    EXPECT_TRUE(retried);
    EXPECT_TRUE(Game::Windows().NewWindowsCreationAvailable());
}

// While the event update is open, asking for the settings gives an empty reference. The opened
// links add up over the test: one press here and one in the forced window make 2.
TEST_F(Windows, AnEventUpdateCanBeLeftAndAForcedOneCannot)
{
    EventUpdateWindow::Of();
    EXPECT_FALSE(SettingsWindow::Of());
    Tap("Update");
    EXPECT_EQ(Device::Get().OpenedUrls.size(), 1u);

    ForcedUpdateWindow::Of();
    Tap("Update");
    // Neither the press on Update nor the back key may remove the forced window.
    game.Back();
    Settle();
    EXPECT_EQ(Device::Get().OpenedUrls.size(), 2u);
    EXPECT_THAT(game.Windows(), ElementsAre("ForcedUpdateWindow"));
}

// Each switch is read and pressed through a pointer to its getter, and its button is drawn locked
// while the setting is off.
TEST_F(Windows, TheSettingsSwitchAndLink)
{
    Tap("Settings");
    EXPECT_EQ(TextOf(InWindow("Uid")), "uid: " + Game::User().Uid());
    for (const auto& [name, isOn] : {std::pair{"Music", &UserSettings::IsMusic},
                                     {"Sound", &UserSettings::IsSound},
                                     {"Vibration", &UserSettings::IsVibration}})
    {
        const bool first = (Settings().*isOn)();
        // Goes to the opposite value and back, so the test holds whatever the default is and
        // leaves the setting as it found it.
        for (const bool expected : {!first, first})
        {
            Tap(name);
            EXPECT_EQ((Settings().*isOn)(), expected) << name;
            EXPECT_EQ(InWindow(name).Get<BasicButton>()->Locked(), !expected) << name;
        }
    }

    Tap("Policy");
    Tap("Terms");
    EXPECT_THAT(Device::Get().OpenedUrls, ElementsAre(testing::EndsWith("/privacy"), testing::EndsWith("/terms")));
}

TEST_F(Windows, DeletingTheAccountTakesTheTypedWord)
{
    // A copy, since the account and its id change during the test.
    const std::string uid = Game::User().Uid();
    DeleteUidConfirmScreen::Of();
    Tap("Input");
    // The two inputs add up to " DELETe ". The first part is one letter short; the whole is
    // accepted although it has spaces around it and a small letter.
    Input::Type(" DELET");
    Settle();
    EXPECT_FALSE(game.FindButton("Confirm"));

    Input::Type("e ");
    Tap("Confirm");
    EXPECT_TRUE(game.WaitUntil([&] { return game.FindButton("AcceptTerms") && Game::User().Uid() != uid; }));
}

// A plain test with its own start, stopped at the point where consent is asked for. Refusing asks
// the engine to quit and keeps the game out of a location. The next start asks again, and after
// acceptance a further check is resolved without a question.
TEST(Consent, IsAskedForOnceAndRefusingEndsTheGame)
{
    std::optional<TestGame> game(std::in_place, TestGameOptions{.Until = StartUntil::Loaded});
    game->TapWhenShown("RefuseTerms");
    EXPECT_TRUE(game->WaitUntil([&] { return game->Host().Engine().IsQuitRequested(); }));
    EXPECT_EQ(game->Location(), 0);

    Restart(game, {.Until = StartUntil::Loaded});
    game->TapWhenShown("AcceptTerms");
    game->Wait(1);
    EXPECT_TRUE(GDPRWindow::GDPRCheck().IsResolved());
}

// Follows the quests from renewal through a single claim to the reward for the full set.
TEST_F(Windows, QuestsAreRenewedFollowedAndClaimed)
{
    ServerQuests& quests = Game::User().Quests().Data();
    // An end time of 0 has long passed, so opening the window draws new quests.
    quests.TimeEnd = 0;
    QuestsWindow::Of();
    Settle();
    // More than one is needed: with a single quest, claiming it would complete the set, and
    // ClaimAll could not be missing below.
    ASSERT_GT(quests.Current.size(), 1u);
    EXPECT_EQ(InWindow("Rows").Children().size(), quests.Current.size());
    EXPECT_FALSE(game.FindButton("Claim"));

    ServerQuest& first = *quests.Current.front();
    // Copied before the claim, as the expected amount is worked out from it afterwards.
    const ItemCount reward = *first.Reward;
    const int before = StoredCount(reward.Item());
    // Adds the whole need in one step, which fills the slider to 1.
    first.AddValue(first.NeedCount);
    EXPECT_EQ(InWindow("Rows/Progress").Get<Slider>()->Value(), 1);
    Tap("Claim");
    game.Wait(1);
    EXPECT_EQ(StoredCount(reward.Item()), before + reward.Count);
    EXPECT_TRUE(IsShown(InWindow("Rows/Done")));
    EXPECT_EQ(TextOf(InWindow("AllCounter")), "1/" + std::to_string(quests.Current.size()));
    EXPECT_FALSE(game.FindButton("ClaimAll"));

    for (const std::shared_ptr<ServerQuest>& quest : quests.Current)
        quest->AddValue(quest->NeedCount);
    // Taken just before the press, so the gems must rise by the reward for the set and by nothing
    // else.
    const int gems = StoredCount(Items().Money2()) + quests.RewardForAll.front().Count;
    Tap("ClaimAll");
    EXPECT_FALSE(game.FindButton("ClaimAll"));
    EXPECT_EQ(StoredCount(Items().Money2()), gems);
}

TEST_F(Windows, OfflineIncomeIsClaimedPlainOrDoubledAndSurvivesASkippedAdvert)
{
    // Starts from no money and a pile of 1250, so both ways of claiming can be compared with plain
    // numbers.
    const auto offer = [&] {
        SetCount(Items().Money1(), 0);
        Settings().IncrementOfflineReward(1, 1250, 1250);
        IncreaseOfflineRewardWindow::Of(1, 1250, true);
    };
    const auto expectPaid = [&](int money) {
        LetRewardsLand();
        EXPECT_EQ(game.Money1(), money);
        EXPECT_EQ(StoredCount(Items().Money1()), money);
        EXPECT_EQ(Settings().GetOfflineReward(1), 0);
        EXPECT_THAT(game.Windows(), ElementsAre());
    };

    offer();
    // A skipped advert must leave the window and its pile in place, so that Claim still pays the
    // plain 1250.
    SkipAdvert("Double");
    Tap("Claim");
    expectPaid(1250);

    offer();
    WatchAdvert("Double");
    expectPaid(2500);
}

// The window steps aside while the advert covers the game and returns after it, and the income is
// paid a single time whichever way it ends.
TEST_F(Windows, TheOfflineIncomeHidesUnderItsAdvertAndIsPaidOnce)
{
    Settings().IncrementOfflineReward(1, 1250, 1250);
    const Ref<IncreaseOfflineRewardWindow> window = IncreaseOfflineRewardWindow::Of(1, 1250, true);
    game.TapWhenShown("Double", 30);
    ASSERT_TRUE(game.WaitUntil(StandInPanel::CoversTheGame));
    EXPECT_FALSE(window->GetObject().IsActiveSelf());
    game.TapWhenShown("SkipAdvert");
    ASSERT_TRUE(game.WaitUntil([&] { return window->GetObject().IsActiveSelf(); }, 5)) << "back after a skip";
    Tap("Claim");
    LetRewardsLand();
    EXPECT_EQ(Settings().GetOfflineReward(1), 0);

    // Watched to its end, the advert leaves the offer on screen until the doubled reward comes, which alone is paid.
    SetCount(Items().Money1(), 0);
    Settings().IncrementOfflineReward(1, 1250, 1250);
    const Ref<IncreaseOfflineRewardWindow> again = IncreaseOfflineRewardWindow::Of(1, 1250, true);
    game.TapWhenShown("Double", 30);
    ASSERT_TRUE(game.WaitUntil(StandInPanel::CoversTheGame));
    // Steps frame by frame to catch the very frame in which the advert goes. The reference is
    // tested too, because the loop must also end if the window is destroyed, which the assertion
    // after it then reports.
    while (again && StandInPanel::CoversTheGame())
    {
        EXPECT_FALSE(again->GetObject().IsActiveSelf());
        game.Frames();
    }
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->GetObject().IsActiveSelf()) << "back in the frame that the advert left";
    // A press that reached the offer while the doubled reward is on its way pays nothing more.
    Below(again->GetObject(), "Claim").Get<BasicButton>()->OnClick().Emit();
    // 2500 is the doubled reward alone. Had the extra press paid as well, it would be 3750.
    LetRewardsLand();
    EXPECT_EQ(game.Money1(), 2500);
    EXPECT_EQ(Settings().GetOfflineReward(1), 0);
    EXPECT_THAT(game.Windows(), ElementsAre());
}

TEST_F(Windows, NoticesCloseByTheirButtonWhateverTheyHaveToSay)
{
    NewStoreWindow::Of();
    EXPECT_EQ(InWindow("Banner").Get<Image>()->GetSprite()->Name(), "img/shops/banner_2");
    Tap("Ok");

    // The first shop has no machine, and so no texts for this one.
    const Promise<> closed = FirstBreakdownWindow::Of()->ClosePromise;
    Tap("Ok");
    // The promise was taken before the press, so it can be read after the window has closed.
    EXPECT_TRUE(closed.IsResolved());
}

TEST_F(Windows, TheRestOfAPriceIsPaidInGems)
{
    // Looks among inactive points as well, and throws for an unknown name rather than return a
    // reference to nothing.
    const auto pointOf = [](std::string_view id) -> MapObjectBuyPoint& {
        for (const auto& point : Map().GetMapObjects<MapObjectBuyPoint>(Inactive::Include))
            if (point->BuyObject()->Name() == id)
                return *point;
        throw std::runtime_error("no such buy point");
    };
    Settings().SetTutorStep(2);
    SetCount(Items().Money1(), 0);
    // Each of the two purchases takes one gem to cover what is missing in money: 10, then 9, then
    // 8.
    SetCount(Items().Money2(), 10);

    AddMoneyToUpgradeWindow::Of(pointOf("CashRegister"));
    Tap("BuyMoney2");
    EXPECT_TRUE(game.WaitUntil([&] { return pointOf("CashRegister").BuyObject()->IsBought(); }));
    EXPECT_EQ(game.Money2(), 9);

    game.Wait(3);
    // Stops short of the point and empties the purse there, so that nothing is paid in money on
    // stepping onto it and the whole rest is offered for gems.
    game.Walk(pointOf("StandShoe").Position() - 2.5f * FORWARD);
    SetCount(Items().Money1(), 0);
    game.Walk(pointOf("StandShoe").Position());
    Tap("FinishForGems");
    EXPECT_TRUE(game.WaitUntil([&] { return pointOf("StandShoe").BuyObject()->IsBought(); }));
    EXPECT_EQ(game.Money2(), 8);
}

}

}
