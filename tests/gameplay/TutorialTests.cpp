/*
 * Checks that the tutorial advances, catches up after an interruption and ends properly. A test
 * starts from a new game or from a save whose step and records are set by hand. Opening the map
 * lets the tutorial pass whatever those records already fulfil, and the test then compares the
 * step, the arrow's target, the windows and the record of completed shops. These are separate
 * pieces of state, and several tests set them at odds on purpose. The two long tests let
 * AutoPlayer play from the beginning instead.
 */
#include "drive/AutoPlayer.h"
#include "gameplay/SavedGame.h"
#include "gameplay/map/MapLoader.h"
#include "gameplay/map/PlayerNavigationView.h"
#include "gameplay/map/ShopConfig.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "hud/windows/UpgradesWindow.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserQuests.h"
#include "player/ads/UserAdType.h"
#include "service/serverobjects/ServerQuests.h"

namespace tillwave
{

namespace
{

using Tutor = TutorController;

// The arrow hangs on the object it points at, so its parent is the target. Call this only while
// there is an arrow, as the result is dereferenced without a check.
Object& Pointed()
{
    return *OpenMap().TutorController().Arrow()->Parent();
}

// Reads the record of completed shops, which is kept apart from the tutorial step and can disagree
// with it.
bool IsCompleted(int location)
{
    return Game::User().Maps().Data().MapIsCompleted(location);
}

/// The money, and for each object of every location its level, pile, goods and paid share.
std::string Possessions(const Driver& game)
{
    // Puts everything into one text, so a single comparison covers all the stored fields, and a
    // failure shows which object changed.
    std::string text = std::to_string(game.Money1());
    for (const auto& [location, map] : Game::User().Maps().All())
        for (const auto& object : map->MapObjects())
            text += '\n' + ToJsonText(object->Data());
    return text;
}

TEST(Tutorial, FollowingTheArrowAloneLeadsToTheFirstSale)
{
    TestGame game;
    std::vector<std::string> places;
    // The limit of ten places ends the loop if the steps stop advancing.
    while (game.TutorStep() < Tutor::TUTOR_STEP_SECONDARY && places.size() < 10)
    {
        const Ref<Object> target = Pointed();
        // The arrow may hang on a part inside a map object, so the name is taken from the map
        // object around it.
        places.push_back(target->GetInParents<MapObjectBase>()->Name());
        game.Walk(target->Position());
        // Check that the arrow exists before asking for its target: it may be missing for a while
        // between two steps.
        game.WaitUntil([&] { return OpenMap().TutorController().Arrow() && &Pointed() != target.Get(); });
    }
    EXPECT_THAT(places, testing::ElementsAre("CashRegisterPile", "BuyCashRegister", "BuyStandShoe", "BuyStorageShoe",
                                             "StorageShoe", "StandShoe", "CashRegister"));
    EXPECT_EQ(Pointed().Name(), "BuyStandShoe3");
}

TEST(Tutorial, AnArrowAtThePlayersFeetLeadsToATargetOutOfViewUntilItIsSeen)
{
    // Of the first objects only the shoe storage is still unbought, so the arrow points at its buy
    // point, out of the player's view.
    SavedGame game({.Location = 1, .Step = Tutor::TUTOR_STEP_BASE_OBJECTS, .Bought = {"CashRegister", "StandShoe"}});
    const auto view = OpenMap().Player()->GetInChildren<PlayerNavigationView>();
    EXPECT_EQ(view->Target(NavigationObjectType::Quest), OpenMap().TutorController().Arrow());

    const Vec3 start = OpenMap().Player()->Position();
    game->Walk("BuyStorageShoe");
    // Back at the start the target is as far away as before, yet the hint stays off: having seen
    // it once is enough.
    game->Walk(start);
    EXPECT_FALSE(view->Target(NavigationObjectType::Quest));
}

TEST(Tutorial, GoesOnAfterQuittingBetweenPaymentAndUpgrade)
{
    struct Case
    {
        int Step;
        const char* Paid;
        int Next;
    };
    for (const Case& each : {Case{Tutor::TUTOR_STEP_BASE_OBJECTS, "StorageShoe", Tutor::TUTOR_STEP_SHOE_STORAGE_MOVE},
                             Case{Tutor::TUTOR_STEP_SECONDARY, "UpgradeOffice", Tutor::TUTOR_STEP_GARBAGE_COLLECT},
                             Case{Tutor::TUTOR_STEP_FINISH, "StandShirt3", Tutor::TUTOR_COMPLETE_SHOP}})
    {
        SavedGame game({.Location = 1, .Step = each.Step, .Prepare = [&](Settings&) {
                            // Order matters. BuyAll would give the paid object its level if it ran
                            // later, and NextLevel finds the price of the first level only once
                            // LevelId is 0. The result is an object paid in full that has not
                            // received its level.
                            BuyAll(1);
                            // Only the case that starts at the SECONDARY step leaves the crew
                            // unbought, so there the paid office alone has to move the tutorial
                            // on.
                            Record("CashierCrew", 1).LevelId = each.Step == Tutor::TUTOR_STEP_SECONDARY ? 0 : 1;
                            ServerMapObject& paid = Record(each.Paid, 1);
                            paid.LevelId = 0;
                            paid.BuyMoney = paid.NextLevel()->Price->Count;
                        }});
        // No player action comes before this check, so opening the map has to grant the paid level
        // and advance the step.
        EXPECT_EQ(game->TutorStep(), each.Next) << each.Paid;
    }
}

TEST(Tutorial, CompletesAShopThatWasAllBoughtBeforeTheTrashWasThrown)
{
    SavedGame game({.Location = 1, .Step = Tutor::TUTOR_STEP_GARBAGE_COLLECT, .Prepare = [](Settings&) { BuyAll(1); }});
    // Puts the trash straight into the hands, so no customer has to be served to produce it.
    Hands().GetFirstEmptySlot()->GenerateProduct(*Game::Static().Items.Trash());
    const Vec3 can = Find("TutorialTrashBox").Position();
    game->WaitUntil([&] { return game->StepTowards(can) || !Hands().HasProductSlots(); });
    game->LetGo();

    // Dismiss waits for its window to open, so these calls also fix the order in which the windows
    // follow each other.
    game.Dismiss("NewStoreWindow");
    game->Back(); // The review prompt that follows the first completed shop.
    game.Dismiss("CleanerPackWindow");
    // With nothing left to buy, the step goes straight past FINISH.
    EXPECT_EQ(game->TutorStep(), Tutor::TUTOR_COMPLETE_SHOP);
    EXPECT_TRUE(IsCompleted(1));
    EXPECT_EQ(Pointed().Name(), "Exit");
}

TEST(Tutorial, AnOwnerOfTheCleanerPackNeedNotThrowTrash)
{
    // With the pack owned, the trash step is passed as soon as the map opens, without any trash in
    // the hands.
    SavedGame game({.Location = 1, .Step = Tutor::TUTOR_STEP_GARBAGE_COLLECT, .Prepare = [](Settings&) {
                        Game::User().Settings().SetBought(Pack::Cleaner);
                    }});
    EXPECT_EQ(game->TutorStep(), Tutor::TUTOR_STEP_FINISH);
}

TEST(Tutorial, TheDoorToTheFoyerLeadsThereAndEndsOnlyTheStepOfAFinishedShop)
{
    struct Case
    {
        int Step;
        int StepInFoyer;
    };
    for (const Case& each : {Case{Tutor::TUTOR_COMPLETE_SHOP, Tutor::TUTOR_COMPLETE_FOYER},
                             Case{Tutor::TUTOR_STEP_GARBAGE_COLLECT, Tutor::TUTOR_STEP_GARBAGE_COLLECT}})
    {
        SavedGame game({.Location = 1, .Step = each.Step, .Prepare = [&](Settings&) {
                            // Both cases have all objects, but only the first is also recorded as
                            // completed. The difference in the step therefore does not come from
                            // what was bought.
                            BuyAll(1);
                            if (each.Step == Tutor::TUTOR_COMPLETE_SHOP)
                                Game::User().Maps().Data().CompleteMap(1);
                        }});
        // Stays at -1 if the unload event does not fire, which no expected step equals.
        int stepAtTheDoor = -1;
        // Declared after the variables that the handler captures by reference, so it is destroyed
        // before them.
        const Lifetime listening;
        // The step is taken at the moment of unloading. A check in the foyer alone would not do,
        // because opening the foyer also ends a finished shop's step.
        Game::MapLoader().MapUnload.Add(listening, [&] { stepAtTheDoor = game->TutorStep(); });
        game->Walk("Exit");
        ASSERT_TRUE(game->WaitUntil([&] { return game->Location() == FOYER_LOCATION; }, 5)) << each.Step;
        EXPECT_EQ(stepAtTheDoor, each.StepInFoyer) << "before the shop is left";
        EXPECT_EQ(game->TutorStep(), each.StepInFoyer);
    }
}

TEST(Tutorial, TheFoyerPaysItsBonusOnceAndSellsTheNextShop)
{
    SavedGame game({.Location = FOYER_LOCATION, .Step = Tutor::TUTOR_COMPLETE_SHOP, .Prepare = [](Settings&) {
                        BuyAll(1);
                        Game::User().Maps().Data().CompleteMap(1);
                    }});
    // Opening the foyer is enough to end the step, even when the save did not pass through the
    // shop's door.
    EXPECT_EQ(game->TutorStep(), Tutor::TUTOR_COMPLETE_FOYER);
    EXPECT_TRUE(Pointed().Get<NewShopPoint>());

    // The purse starts empty, so afterwards it holds exactly the bonus, and the shop is bought
    // from that money alone.
    game.StandAt("FoyerShop2Bonus", 1.5f);
    EXPECT_EQ(game->Money1(), Game::Settings().ShopSupplyMoney1(1));
    EXPECT_FALSE(Game::ShopConfig().AvailableStore(2));
    game.StandAt("BuyFoyerShop2", 2.5f);
    EXPECT_TRUE(Game::ShopConfig().AvailableStore(2));
    EXPECT_EQ(game->TutorStep(), Tutor::TUTOR_PROGRESS_SHOP);

    // A second bonus or a second sale would show after reloading: the pile has to stay empty and
    // the buy point hidden.
    game.Restart();
    EXPECT_EQ(Find<MapObjectMoneyContainer>("FoyerShop2Bonus").Amount(), 0);
    EXPECT_FALSE(IsShown("BuyFoyerShop2"));
}

TEST(Tutorial, ALaterShopIsCompletedByItsLastObject)
{
    SavedGame game({.Money = 10, .Prepare = [](Settings&) {
                        BuyAll(WORKSHOP);
                        // Has to follow BuyAll, which would otherwise give this object its level
                        // too. The shop is then one purchase short of complete.
                        Record("ClimateSystem").LevelId = 0;
                    }});
    EXPECT_FALSE(IsCompleted(WORKSHOP));
    EXPECT_FALSE(Game::User().Maps().MapUnlocked(WORKSHOP + 1));
    game.StandAt("BuyClimateSystem", 2);
    game.Dismiss("NewStoreWindow");
    EXPECT_TRUE(IsCompleted(WORKSHOP));
    EXPECT_TRUE(Game::User().Maps().MapUnlocked(WORKSHOP + 1));
    EXPECT_EQ(game->TutorStep(), Tutor::TUTOR_FOLLOW_NEW_SHOP);
}

TEST(Tutorial, AShopCompletedDuringAnAdvertIsAnnouncedBeforeThePlayerCanWalkOn)
{
    SavedGame game({.Prepare = [](Settings&) {
        BuyAll(WORKSHOP);
        Record("ClimateSystem").LevelId = 0;
        // Turns adverts on and marks the offer to remove them as already shown, so the test can
        // wait for the advert itself.
        UserSettings::SetAdsPresent(true);
        Game::User().Settings().SetPrompted(Pack::NoAds);
    }});
    const auto showsAdvert = [] { return Scene::FindObject("SkipAdvert") != nullptr; };
    // The server lets the first interstitial through a minute into the session.
    ASSERT_TRUE(game->WaitUntil(
        [] { return Game::AdvertisingController().IsAdvertAvailable(UserAdType::AD_INTERSTITIAL); }, 120));

    // Leaving the staff window without hiring brings the advert, during which the last object is finished.
    HRWindow::Of();
    game->TapWhenShown("Close");
    ASSERT_TRUE(game->WaitUntil(showsAdvert));
    // Buys the last object by hand, since the player cannot walk to its buy point during the
    // advert: first the level in the record, then the call that tells the tutorial about it.
    Record("ClimateSystem").LevelId = 1;
    OpenMap().TutorController().OnUpgradeMapObject(*OpenMap().GetMapObjectById("ClimateSystem"));
    EXPECT_FALSE(game->Shows("NewStoreWindow"));

    // Ends with whichever comes first, the announcement or control over the player.
    ASSERT_TRUE(game->WaitUntil([&] { return game->Shows("NewStoreWindow") || game->CanSteer(); }));
    EXPECT_FALSE(showsAdvert());
    game.Dismiss("NewStoreWindow");
    EXPECT_TRUE(IsCompleted(WORKSHOP));
}

TEST(Tutorial, EndsWithTheLastShopWhichNeedsNoClimateSystem)
{
    int climateSystems = 0;
    SavedGame game({.Location = ShopCount(), .Prepare = [&](Settings&) {
                        BuyAll(ShopCount());
                        // Takes back the level of any climate system here and counts them. With
                        // none found, the test would pass without having left anything unbought,
                        // so the assertion below stops it.
                        for (const auto& object : Game::User().Maps().GetById(ShopCount())->MapObjects())
                            if (Strings::Contains(object->Id(), "ClimateSystem"))
                            {
                                object->Data().LevelId = 0;
                                ++climateSystems;
                            }
                    }});
    ASSERT_GT(climateSystems, 0)
        << "shop " << ShopCount()
        << ", the last, has no climate system to leave unbought: give it an entity ClimateSystem" << ShopCount()
        << " and a Furniture/ClimateSystem in its scene";
    EXPECT_EQ(game->TutorStep(), Tutor::TUTOR_COMPLETE);
    EXPECT_TRUE(game->Shows("NewStoreWindow"));
    // The tutorial is over, but the door after this shop opens only once every object here is built.
    EXPECT_FALSE(Game::User().Maps().MapUnlocked(ShopCount() + 1));
}

TEST(Tutorial, StaysFinishedWhateverTheRecordOfCompletedShopsLacks)
{
    // This player finished the tutorial, and the record has lost the last shop's completion since.
    const int last = ShopCount();
    // Completes all the shops from the first to the last, then erases the last entry. The gap has
    // to be made after the loop, which would fill it again.
    const auto finished = [last] {
        for (int shop = TUTORIAL_LOCATION; shop <= last; ++shop)
        {
            BuyAll(shop);
            Game::User().Maps().Data().CompleteMap(shop);
        }
        Game::User().Maps().Data().Completed.erase(last);
        Game::ShopConfig().OpenStore(last);
    };
    // Both maps are tried, as either could react to the gap when it opens.
    for (const int location : {FOYER_LOCATION, last})
    {
        SCOPED_TRACE(location);
        SavedGame game(
            {.Location = location, .Step = Tutor::TUTOR_COMPLETE, .Prepare = [&](Settings&) { finished(); }});
        // Leaves time for a late reaction, so the checks below do not pass merely because they
        // came too early.
        game->Wait(2);
        EXPECT_EQ(game->TutorStep(), Tutor::TUTOR_COMPLETE);
        EXPECT_FALSE(OpenMap().TutorController().Arrow());
        EXPECT_FALSE(game->Shows("NewStoreWindow"));
        // The missing entry is left as it is, neither repaired nor announced again.
        EXPECT_FALSE(IsCompleted(last));
    }
}

TEST(LongTutorial, SurvivesARestartAtEveryStep)
{
    // Restart replaces the game inside the optional, so a new AutoPlayer is made from it for each
    // stretch of play.
    std::optional<TestGame> game(std::in_place);
    const auto hasBought = [] { return OpenMap().UserMap().GetProgress() > 0; };
    // Something has to be bought before the first restart, otherwise step 0 would have little to
    // lose.
    ASSERT_TRUE(AutoPlayer(*game).PlayUntil(hasBought, 60));
    // The steps stand in the order in which play reaches them, not by number: 1003 comes before
    // 1002.
    for (const int step : {0, 1, 2, 3, 999, 1000, 1001, 1003, 1002})
    {
        ASSERT_TRUE(AutoPlayer(*game).PlayUntilStep(step, 2400)) << step;
        const std::string before = Possessions(*game);
        // Stops once the save is loaded. Possessions are compared before the shop runs again,
        // since new sales would change them. Only then is the game started and the step checked.
        Restart(game, {.Until = StartUntil::Loaded});
        EXPECT_EQ(Possessions(*game), before) << step;
        game->Start();
        EXPECT_EQ(game->TutorStep(), step);
    }
}

TEST(LongTutorial, EarnsEveryQuestThatNeedsNoBooster)
{
    TestGame game;
    // Has to come before Generate, so that the day's list has room for all the quests. The size
    // check below confirms that none is missing.
    const_cast<Settings&>(Game::Settings()).QuestsPerDay = 100;
    Game::User().Quests().Generate();
    ASSERT_TRUE(AutoPlayer(game).PlayUntilStep(Tutor::TUTOR_COMPLETE_SHOP, 1500));

    const auto& quests = Game::User().Quests().Data().Current;
    ASSERT_EQ(quests.size(), Game::Static().Quests.All().size());
    // Compares two truth values: a quest must have progress exactly when it is not SPEED_BOOST,
    // whose value has to stay at 0.
    for (const auto& quest : quests)
        EXPECT_EQ(quest->Value().Value() > 0, quest->Id != QuestType::SPEED_BOOST) << quest->Id;
}

}

}
