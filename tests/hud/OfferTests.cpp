/*
 * Tests how offers and events get icons in the panels of the HUD, fold into groups, open their
 * windows and leave again. The fixture's Add registers a factory for a test offer and passes its
 * data through the player's offers; the controller then fills the panels. The tests read the
 * outcome from the panels, the open windows and what the test types have recorded. Icons follow a
 * change only after some game time, so a test has to let the game run between changing an offer
 * and checking it.
 */
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/UiRect.h"
#include "foundation/GameTime.h"
#include "hud/HudTest.h"
#include "hud/offers/IconData.h"
#include "hud/offers/IconsGroups.h"
#include "hud/offers/OfferIcon.h"
#include "hud/offers/OffersController.h"
#include "hud/offers/OffersPanel.h"
#include "hud/windows/InfoWindow.h"
#include "player/offers/UserOffer.h"
#include "player/offers/UserOffers.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

using testing::ElementsAre;
using enum OffersPanelType;

/// Its window is a message with its id for a title.
struct TestOffer : UserOffer
{
    using UserOffer::UserOffer;

    void ShowMainWindow(const RawJson&) override { InfoWindow::Of(std::to_string(Id), "On offer"); }
    OffersPanelType MainPanelType() const override { return Panels.front(); }
    std::vector<OffersPanelType> PanelTypes() const override { return Panels; }
    // Ids count up from 1, so the negated id puts the newest offer in front: ids 1, 2, 3 give -1,
    // -2, -3, and 3 leads.
    int SortIndex() const override { return -Id; }
    const GroupOfferData* Group() const override { return &Grouping; }
    void OnRemove() override { ++Removals; }

    std::vector<OffersPanelType> Panels{Right};
    GroupOfferData Grouping;
    // Counts calls, not offers: an offer that sits in two panels is expected to reach 2 when it
    // ends.
    int Removals = 0;
};

// Keeps the parameters of every click as text, so that a test can tell that it was opened and with
// what.
struct TestEvent : IconData
{
    std::string Type() const override { return "event"; }
    std::string IconPrefabName() const override { return Prefab; }
    void OnIconClick(const RawJson& logParams) override { Clicks.push_back(logParams.Text()); }

    // The qualified name calls the base version. A plain call would reach the override above,
    // which reads this very string before it is constructed.
    std::string Prefab = IconData::IconPrefabName();
    std::vector<std::string> Clicks;
};

class Offers : public HudTest
{
protected:
    static OffersController& Controller() { return *Game::HUD().OffersController(); }
    static OffersPanel& Panel(OffersPanelType type) { return *Controller().GetPanelByType(type); }
    static Object& IconOf(IOfferData& offer) { return OffersController::GetOfferIcon(offer)->GetObject(); }

    /// Offers that are added later sort first.
    TestOffer& Add(std::vector<OffersPanelType> panels, GroupOfferData grouping = {}, int seconds = 3600)
    {
        // The size is read before the new element is added, so offers[0] has id 1.
        const auto offer = offers.emplace_back(std::make_shared<TestOffer>(static_cast<int>(offers.size()) + 1));
        offer->Panels = std::move(panels);
        offer->Grouping = grouping;

        const std::string type = "test" + std::to_string(offer->Id);
        // The factory hands out the instance that the fixture holds, so a change the test makes to
        // its offer reaches the one the game works with. The type carries the id, which keeps each
        // offer tied to its own factory.
        UserOfferType::Enabled().push_back({type, [offer](int) { return offer; }});
        // The end is passed as a moment in time, not as a duration.
        Game::User().Offers().Update({{offer->Id, RawJson(Json{{"type", type}, {"tm", GameTime::Now() + seconds}})}});
        return *offer;
    }

    void Tick() { game.Wait(1.2f); }
    static std::string OpenOffer() { return TextOf(InWindow("Title")); }

    // Add returns a reference to the offer itself, not to the vector's element, so earlier
    // references survive the vector growing.
    std::vector<std::shared_ptr<TestOffer>> offers;
};

TEST_F(Offers, HaveAnIconInEachOfTheirPanelsUntilTheyEnd)
{
    TestOffer& offer = Add({Right, Left}, {}, 5);
    // Refreshing twice in a row must not double the icons: each panel is still expected to hold
    // one.
    Controller().Refresh();
    Controller().Refresh();
    Tick();
    EXPECT_EQ(Panel(Left).Icons().size(), 1u);
    EXPECT_EQ(Panel(Right).Icons().size(), 1u);
    // Of the 5 seconds a little over one has passed; the range leaves room for rounding and for
    // time spent on setup.
    EXPECT_THAT(TextOf(IconOf(offer)), testing::MatchesRegex("[345]s"));

    Tap(Below(IconOf(offer), "Button"));
    EXPECT_EQ(OpenOffer(), "1");

    game.Wait(6);
    EXPECT_EQ(offer.Removals, 2);
    // Hidden icons are searched as well, since an icon that was merely switched off would
    // otherwise pass for a removed one.
    EXPECT_THAT(Scene::FindAll<OfferIconBase>(Inactive::Include), ElementsAre());
    EXPECT_FALSE(IsShown(Panel(Right).GetObject()));
}

TEST_F(Offers, AreSortedAndMakeRoomForTheScrollButtonsOnce)
{
    const UiRect& viewport = UiRect::Of(OnHud("RightOffers/Viewport"));
    const float height = viewport.Size().y;
    // Three icons fit without scrolling. The fourth takes 40 from the viewport for the buttons,
    // and the fifth must not take another 40.
    for (const float room : {0, 0, 0, 40, 40})
    {
        TestOffer& newest = Add({Right});
        Tick();
        EXPECT_EQ(viewport.Size().y, height - room);
        EXPECT_EQ(Panel(Right).Icons().front()->Data(), &newest);
    }

    const float top = IconOf(*offers.back()).Position().y;
    Tap("RightOffers/Down");
    // Scrolling down moves the content up, so the newest icon, which is first in the list, rises.
    EXPECT_GT(IconOf(*offers.back()).Position().y, top + 100);

    // Five offers less two leaves three, which fit again, so the viewport gets its full height
    // back.
    offers[0]->SetRemoved();
    offers[1]->SetRemoved();
    Tick();
    EXPECT_EQ(viewport.Size().y, height);
}

TEST_F(Offers, APanelHiddenWithTheLockWaitsToBeUnlocked)
{
    Add({Right});
    Tick();
    const Object& panel = Panel(Right).GetObject();
    Controller().ShowByTypes({Left});
    Tick();
    // Showing the panels in general must not bring back one that ShowByTypes has left out.
    Game::HUD().SetOffersPanelsVisibility(true);
    EXPECT_FALSE(IsShown(panel));

    Controller().ShowAll(true);
    Game::HUD().SetOffersPanelsVisibility(false);
    // Hiding and showing come ten frames apart, and the panel must still end up fully opaque
    // rather than stuck partway.
    game.Frames(10);
    Game::HUD().SetOffersPanelsVisibility(true);
    Tick();
    EXPECT_TRUE(IsShown(panel));
    EXPECT_EQ(panel.Get<CanvasGroup>()->Alpha, 1);
}

TEST_F(Offers, TwoHiddenOnesFoldIntoAStrip)
{
    const Ref<OffersGroup> group = Panel(Left).Group().As<OffersGroup>();
    // A single hidden offer is not worth a strip; the second one brings it out.
    TestOffer& first = Add({Left}, {.HideFromPanel = true});
    Tick();
    EXPECT_FALSE(IsShown(group->GetObject()));

    TestOffer& second = Add({Left}, {.HideFromPanel = true});
    Tick();
    EXPECT_EQ(group->IconsCount(), 2);
    // The folded strip counts as one icon in the panel, though the group holds two.
    EXPECT_EQ(Panel(Left).GetIconsCount(), 1);
    EXPECT_FALSE(EventSystem::FindPressPoint(IconOf(first)));

    Tap("Unfold");
    EXPECT_TRUE(EventSystem::FindPressPoint(IconOf(first)));
    game.TapAt({300, 300});
    Settle();
    EXPECT_FALSE(group->IsExpanded());

    second.SetRemoved();
    Tick();
    EXPECT_FALSE(IsShown(group->GetObject()));
    // With one offer left the strip goes, and its icon can be pressed directly, without unfolding
    // anything.
    EXPECT_TRUE(EventSystem::FindPressPoint(IconOf(first)));
}

TEST_F(Offers, AGroupScreenPagesThroughTheirWindowsAndGoesWithTheLast)
{
    // The offers get ids 1, 2 and 3. The group shows the time of the one that ends first: 600
    // seconds less about 3 is 9 minutes and some seconds.
    for (const int seconds : {7200, 600, 3600})
        Add({Right}, {.HideFromPanel = true, .IsGrouping = true}, seconds);
    game.Wait(3);
    EXPECT_THAT(TextOf(OnHud("ActionsGroup/Time")), testing::StartsWith("9m"));

    Tap("ActionsGroup/Button");
    EXPECT_EQ(OpenOffer(), "3");
    // The pages run 3, 2, 1 and wrap around: back from 3 comes 1, on from 1 comes 3, then 2.
    for (const auto& [button, page] : {std::pair{"Previous", "1"}, {"Next", "3"}, {"Next", "2"}})
    {
        Tap(button);
        EXPECT_EQ(OpenOffer(), page);
        // Turning a page replaces the window instead of stacking another on it.
        EXPECT_EQ(game.Windows().size(), 1u);
    }

    game.TapAt({270, 900});
    Settle();
    EXPECT_THAT(game.Windows(), ElementsAre());
    EXPECT_FALSE(Scene::FindFirst<ActionsGroupScreen>());
}

TEST_F(Offers, AnEventOpensOnArrivalAndTakesDrops)
{
    TestEvent event;
    event.EndTime = GameTime::Now() + 100;
    Controller().AddIconToPanel(event, Panel(Left), true, true);
    Tick();
    // Nothing was tapped, so this click comes from adding the icon.
    EXPECT_THAT(event.Clicks, ElementsAre(R"({"user":1})"));

    int drops = 0;
    const Promise<> landed = OffersController::GetOfferIcon(event)->ShowDrop(3, [&](Object&) { ++drops; });
    // The drops are staggered: after nine frames two of the three have reported. The icon stays
    // invisible until they have landed.
    game.Frames(9);
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(IconOf(event).Get<CanvasGroup>()->Alpha, 0);
    LetRewardsLand();
    EXPECT_TRUE(landed.IsResolved());
    EXPECT_EQ(IconOf(event).Get<CanvasGroup>()->Alpha, 1);
    EXPECT_THAT(Game::HUD().HudTopLayer().Children(), ElementsAre());
}

TEST_F(Offers, AnIconThatCannotBeMadeIsAskedForOnce)
{
    TestEvent event;
    event.Prefab = "Events/Missing";
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        Controller().AddIconToPanel(event, Panel(Left), true, false);
        Tick();
    }
    // Two attempts and a single error: the failed prefab is not loaded again for the second.
    EXPECT_THAT(game.TakeErrors(),
                testing::Contains(testing::HasSubstr("Cant load offer icon Events/Missing")).Times(1));
    // EndTime was left at its default, which counts as over.
    EXPECT_EQ(event.TimeLeftString(), "Ended");
}

}

}
