/*
 * Tests widgets against a running game: reward flights that end in a counter, item counts, advert
 * and timer buttons, and the back key. A TestGame stands behind the static Game accessors, and the
 * helpers build widgets on the top layer of its HUD. Rewards take the longest path: they are added
 * to the player, fly as icons, and change the counter only when an icon lands or is destroyed.
 */
#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "core/Locker.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Label.h"
#include "hud/HUDController.h"
#include "hud/windows/InfoWindow.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "player/static/StaticData.h"
#include "support/TestCanvas.h"
#include "support/game/TestGame.h"
#include "ui/controls/Buttons.h"
#include "ui/items/DropController.h"
#include "ui/items/ItemCountView.h"
#include "ui/text/FloatingText.h"

#include <gmock/gmock.h>

namespace tillwave
{

namespace
{

/// The widgets that need the player, the HUD or the adverts.
struct InGame : testing::Test
{
    template <class T>
    T& Add(std::string_view json)
    {
        // The result is dereferenced at once, so the JSON has to contain a T.
        return *Template::Parse(json)->Instantiate<T>(&Game::HUD().HudTopLayer());
    }

    ButtonTextIconTimer& AddButton()
    {
        return Add<ButtonTextIconTimer>(R"({"name": "Test", "UiRect": {"size": 200}, "Image": {}, "Label": {},
            "ButtonTextIconTimer": {"timer": "."}})");
    }

    static ItemCount Money(int count) { return {Game::Static().Items.Money1(), count}; }
    static DropController& Drops() { return *Game::HUD().DropController(); }
    static auto Flying() { return Game::HUD().HudTopLayer().GetAllInChildren<ItemCountView>(); }

    TestGame game;
};

}

TEST_F(InGame, ARewardReachesTheCounterWhenItLandsOrIsLost)
{
    const int before = game.Money1();
    // The two amounts fly separately. The steps below rely on their order: the first icon in
    // Flying carries the 50, the last the 7.
    Game::User().Items().AddAndShow({Money(50), Money(7)});
    EXPECT_EQ(Drops().GetDroppedItemsCount(Money(0).Item()), 57);
    game.Wait(0.5f);
    EXPECT_EQ(game.Money1(), before);

    // Destroying an icon in flight pays out its amount, so a lost icon does not cost the player
    // the reward.
    Flying().back()->GetObject().Destroy();
    game.Frames(2);
    EXPECT_EQ(game.Money1(), before + 7);

    const Ref<ItemCountView> drop = Flying().front();
    Vec3 lastSeen(0);
    // The comma expression stores the position and yields false, so the wait goes on until the
    // icon is gone and lastSeen keeps its last place.
    game.WaitUntil([&] { return !drop || (lastSeen = drop->Position(), false); }, 3);
    EXPECT_LT(glm::distance(lastSeen, Drops().GetTargetPosition(nullptr)), 100);
    EXPECT_EQ(game.Money1(), before + 57);
    EXPECT_EQ(Drops().GetDroppedItemsCount(Money(0).Item()), 0);
}

TEST_F(InGame, FreeingTheDropsLeavesNoIconAndHandsNothingBack)
{
    const int before = game.Money1();
    Game::User().Items().AddAndShow({Money(50)});
    // Unlike destroying an icon, Free pays nothing out: the counter stays as it was even after the
    // time a flight would take.
    Drops().Free();
    game.Wait(2);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(game.Money1(), before);
}

TEST_F(InGame, ItemViewsShowCountsIconsAndTapes)
{
    auto& view = Add<ItemCountViewWithTape>(R"({"ItemCountViewWithTape": {"icon": "Icon", "count": "Count",
        "countStyle": "X_ON_TAPE", "noCountIfOne": true, "specialIconForMoney": true, "greenTape": "Green",
        "greenTapeText": "Green", "pinkTape": "Pink", "pinkTapeText": "Pink"}, "children": [
        {"name": "Icon", "Image": {}}, {"name": "Count", "Label": {}}, {"name": "Green", "Label": {}},
        {"name": "Pink", "Label": {}}]})");
    // Sums up the view in one string: the sprite's name, then name and text of the labels that can
    // be seen.
    const auto shown = [&] {
        game.Frames(2);
        const Ref<Image> icon = view.GetInChildren<Image>();
        std::string text = icon->IsEnabled() ? icon->GetSprite()->Name() : "";
        for (const Ref<Label>& label : view.GetAllInChildren<Label>())
            text += label->Alpha() > 0 ? " " + label->Name() + ":" + label->Text() : "";
        return text;
    };
    const Item* gems = Game::Static().Items.Money2();
    // A count of 1 shows no number, a sprite named in the ItemCount replaces the item's own, and
    // money takes the pink tape and an icon that depends on the amount.
    const std::pair<ItemCount, const char*> cases[] = {{{gems, 1}, "img/icons/Money2"},
                                                       {{gems, 2, "ui/star"}, "img/ui/star Green:x2"},
                                                       {Money(2), "img/icons/icon_Money1_1 Pink:2"},
                                                       {Money(1000), "img/icons/icon_Money1_2 Pink:1000"}};
    for (const auto& [count, expected] : cases)
    {
        view.SetItemCount(count);
        EXPECT_EQ(shown(), expected);
    }
    view.SetCountAnimation(1000, 5, 0.5f);
    game.Wait(0.6f);
    // The animation changes the number alone: 5 keeps the icon chosen for 1000.
    EXPECT_EQ(shown(), "img/icons/icon_Money1_2 Pink:5");
}

TEST_F(InGame, ACountAnimationEndsAtItsNumberAndItsScale)
{
    auto& view = Add<ItemCountView>(R"({"ItemCountView": {"count": "Count", "countStyle": "SLASH"},
        "children": [{"name": "Count", "Label": {}}]})");
    const Label& label = *view.GetInChildren<Label>();
    // SetCount2 gives the number behind the slash; the animation runs the one in front.
    view.SetCount2(10);
    view.SetCountAnimation(0, 10, 1);
    EXPECT_TRUE(game.WaitUntil([&] { return label.GetObject().LocalScale().x > 1; }, 1));
    game.Wait(1.5f);
    EXPECT_EQ(label.Text(), "10/10");
    EXPECT_EQ(label.GetObject().LocalScale().x, 1);
}

TEST_F(InGame, ASecondTapCountsForTwoSeconds)
{
    BasicButton& button = AddButton();
    int confirmed = 0;
    button.SetOnDoubleClick(
        {}, [&] { ++confirmed; }, "Sure?");
    game.Tap("Test");
    EXPECT_EQ(button.GetInChildren<FloatingText>()->Text(), "Sure?");
    // After two seconds the first tap has lapsed, so the next one counts as a first tap again. The
    // third comes 1.7 seconds after that one and confirms.
    game.Wait(2.1f);
    game.Tap("Test");
    EXPECT_EQ(confirmed, 0);
    game.Wait(1.7f);
    game.Tap("Test");
    EXPECT_EQ(confirmed, 1);
}

TEST_F(InGame, AnAdvertButtonShowsItsAdvertWhileItMay)
{
    BasicButton& button = AddButton();
    bool allowed = false;
    bool rewarded = false;
    button.SetupAdRewardButton(
        {}, 7, [&](const AdOptions&) { rewarded = true; }, {}, [&] { return allowed; });
    EXPECT_EQ(button.Get<CanvasGroup>()->Alpha, 0);

    allowed = true;
    // The button asks for permission again by itself, so no call is needed after the flag changes.
    ASSERT_TRUE(game.WaitUntil([&] { return !button.Locked(); }));
    EXPECT_EQ(button.Get<CanvasGroup>()->Alpha, 1);
    game.Tap("Test");
    // Tries to tap Close at each check, as it may not be there yet, and stops once the reward
    // callback has run.
    EXPECT_TRUE(game.WaitUntil([&] { return game.TryTap("Close"), rewarded; }));
}

TEST_F(InGame, AnAdvertMarkLocksOnceItsAdvertIsDeclined)
{
    const Object& mark =
        Add<UiRect>(R"({"UiRect": {}, "AdsStateButton": {"adType": 7, "locker": "Lock", "locked": ["Open"]},
        "children": [{"name": "Lock"}, {"name": "Open"}]})")
            .GetObject();
    ASSERT_TRUE(game.WaitUntil([&] { return mark.Find("Open")->IsActiveSelf(); }));
    EXPECT_FALSE(mark.Find("Lock")->IsActiveSelf());

    Game::AdvertisingController().TryDisableAdPoint(7);
    // Nothing here tells the mark of the change; it gets 1.1 seconds to notice.
    game.Wait(1.1f);
    EXPECT_TRUE(mark.Find("Lock")->IsActiveSelf());
}

TEST_F(InGame, ATimerButtonCountsDownAndReportsOnce)
{
    ButtonTextIconTimer& button = AddButton();
    int done = 0;
    button.SetupTimer({}, 3, [&] { ++done; });
    EXPECT_EQ(button.Get<Label>()->Text(), "00:00:03");
    game.Wait(6);
    EXPECT_EQ(button.Get<Label>()->Text(), "00:00:00");
    EXPECT_EQ(done, 1);

    // With no time left, done is called inside SetupTimer, and not a second time later.
    button.SetupTimer({}, 0, [&] { ++done; });
    EXPECT_EQ(done, 2);
    game.Wait(2);
    EXPECT_EQ(done, 2);
}

TEST_F(InGame, AFlightsMainArcLastsASecondDividedByItsSpeed)
{
    // A speed of 0 counts as 1, so there is no division by zero. The others give 1 / 2 = 0.5 and 1
    // / 0.5 = 2 seconds.
    for (const auto& [speed, seconds] : {std::pair{2.f, 0.5f}, {0.f, 1.f}, {0.5f, 2.f}})
    {
        Object& icon = Add<UiRect>(R"({"UiRect": {"size": 10}})").GetObject();
        // Random time has to be off, or the duration could not be checked this closely.
        Drops().Fly(icon, Vec3(0), Vec3(300, 0, 0), {.NeedRandTime = false, .Speed = speed});
        game.Wait(seconds * 0.9f);
        EXPECT_LT(icon.LocalPosition().x, 290) << speed;
        game.Wait(seconds * 0.1f + 0.05f);
        EXPECT_THAT(Vec2(icon.LocalPosition()), IsAt(300, 0)) << speed;
        icon.Destroy();
    }
}

TEST_F(InGame, AButtonKindWithoutAnIconKeepsItsCaption)
{
    // This kind has no place for the sprite: the button is still made with its caption, and
    // exactly one error is expected.
    const auto button = Game::BasePrefabs().Buttons.InstantiateButton(ButtonPrefab::RedSquareButtonWithText, "No",
                                                                      "img/ui/star", &Game::HUD().HudTopLayer());
    EXPECT_EQ(button.As<ButtonText>()->Text(), "No");
    EXPECT_THAT(game.TakeErrors(), testing::ElementsAre(testing::HasSubstr("with sprite from non icon type")));
}

TEST_F(InGame, TheBackKeyDoesNothingWhileInputIsLocked)
{
    const Ref<InfoWindow> window = InfoWindow::Of("Title", "Text");
    game.Wait(0.5f);
    // The lock is held under a name, and the same name releases it below.
    Game::Locker().Lock("test");
    game.Back();
    EXPECT_FALSE(window->IsClosing());
    Game::Locker().Unlock("test");
    game.Back();
    EXPECT_TRUE(window->IsClosing());
}

}
