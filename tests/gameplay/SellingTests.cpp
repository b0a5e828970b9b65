/*
 * Runs the real game on prepared profiles and checks how goods and money travel: from a storage to
 * the hands, from there to a stand, and from a served customer into a desk's record and then the
 * player's purse. A SavedGame sets the start, StandAt and the wait calls let game time pass, and
 * the results are read from the saved records or from the live map objects. The later tests check
 * slots and stay points directly, without a sale. References got through Find belong to the open
 * map, so they have to be looked up again after a restart.
 */
#include "engine/navigation/NavAgent.h"
#include "gameplay/SavedGame.h"
#include "gameplay/characters/BotComponentCustomer.h"
#include "gameplay/characters/BotComponentStaff.h"
#include "gameplay/map/MapBoostersSpawner.h"
#include "gameplay/mapobjects/desks/MapObjectCashboxVip.h"
#include "gameplay/mapobjects/desks/MapObjectQueue.h"
#include "gameplay/mapobjects/goods/MapObjectDelivery.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "gameplay/mapobjects/goods/MapObjectStock.h"

#include <iostream>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

constexpr int HAT = 201;

// Passed as Prepare, so the six hats are in the record before the map opens and customers can buy
// without anybody stocking the stand first.
void FillStand(Settings&)
{
    for (int slot = 0; slot < 6; ++slot)
        Record("Stand").Slots[slot] = HAT;
}

// Asks the live object and not its record, so after a restart the result shows what was really
// rebuilt from the save.
int GoodsOn(std::string_view stock)
{
    return Find<MapObjectStock>(stock).Slots()->ProductSlotsCount();
}

TEST(Selling, ThePlayerStocksServesAndCollects)
{
    SavedGame game({.Bought = {"Desk", "Stand", "StorageHat"}});
    game.StandAt("StorageHat", 4);
    // The expected sums depend on the number of active hands. At 20 a hat, three full hands would
    // leave 60 on the desk.
    const int capacity = static_cast<int>(Hands().Active().size());
    ASSERT_EQ(Hands().ProductSlotsCount(), capacity);
    EXPECT_TRUE(OpenMap().PlayerMaxText().IsActiveSelf());

    game.StandAt("Stand", 1);
    EXPECT_FALSE(Hands().HasProductSlots());
    // Goods on the stand alone earn nothing: with neither the player nor a cashier at the desk, no
    // sale may be booked in this time.
    game->Wait(15);
    EXPECT_EQ(Record("Desk").Money, 0) << "nobody is at the desk";

    game.StandAt("Desk", 25);
    EXPECT_EQ(Record("Desk").Money, 20 * capacity);
    // Collecting moves the money and does not copy it, so the purse gains the whole sum while the
    // desk's record drops to 0.
    game.StandAt("DeskPile", 1);
    EXPECT_EQ(game->Money1(), 20 * capacity);
    EXPECT_EQ(Record("Desk").Money, 0);
}

TEST(Selling, StaffRunTheShopAndThePackDoublesEverySale)
{
    // The stand starts empty here, so sales depend on the one porter bringing hats from the
    // storage.
    SavedGame game({.Bought = {"Desk", "Stand", "StorageHat", "CashierCrew"}, .Porters = 1, .Prepare = [](Settings&) {
                        Game::User().Settings().SetBought(Pack::Vip);
                    }});
    const MapObjectBase& desk = Find("Desk");
    // The desk is locked for the length of a sale. Taking the time after this wait and again at
    // the unlock therefore measures the serving time.
    ASSERT_TRUE(game->WaitUntil([&] { return desk.IsLocked(); }, 60));
    const double began = game->Seconds();
    game->WaitUntil([&] { return !desk.IsLocked(); });
    EXPECT_NEAR(game->Seconds() - began, 1, 0.05) << "this cashier is twice as fast";
    // One hat at 20, doubled by the pack.
    EXPECT_EQ(Record("Desk").Money, 40);

    // No machine is bought, and nobody may wait for one.
    EXPECT_TRUE(game->WaitUntil([] { return Record("Desk").Money >= 15 * 40; }, 90));
    EXPECT_LE(OpenMap().Buyers.size(), 4u) << "the stand has four places";

    // The factor is asked for again without reopening the map, and skin 5 has to give the neutral
    // 1.
    Record("CashierCrew").Skin = 5;
    EXPECT_EQ(Find("CashierCrew").SkinFactor(), 1);
}

TEST(Selling, ADeskIsReleasedWhenItsCustomerVanishes)
{
    for (const char* name : {"Desk", "Vip"})
    {
        SavedGame game({.Bought = {name, "Stand", "StorageHat", "CashierCrew"}, .Prepare = FillStand});
        // The common base class lets the same steps run against the plain desk and the VIP room.
        auto& desk = Find<MapObjectWithCashAbstract>(name);
        ASSERT_TRUE(game->WaitUntil([&] { return desk.IsLocked(); }, 60)) << name;
        // The lock just seen proves that a sale is running, so this removes the customer in the
        // middle of it. The desk has to notice the loss by itself, release its lock and book
        // nothing.
        desk.ServeCustomerStayPoint().CharacterOnPoint()->Dispose();

        ASSERT_TRUE(game->WaitUntil([&] { return !desk.IsLocked(); }, 2.1f)) << name;
        EXPECT_EQ(Record(name).Money, 0);
        if (name == std::string_view("Vip"))
        {
            EXPECT_LT(Scene::FindObject("CurtainL")->LocalScale().x, 0.5f) << "the curtains open again";
        }
        // A later customer has to be served and paid for, which shows that the lost one left no
        // stale claim on the desk.
        EXPECT_TRUE(game->WaitUntil([&] { return Record(name).Money > 0; })) << name;
    }
}

TEST(Selling, ASaleThatThePlayerWalksAwayFromEndsButTeachesNothing)
{
    SavedGame game({.Step = TutorController::TUTOR_STEP_SHOE_STORAGE_MOVE,
                    .Bought = {"Desk", "Stand", "StorageHat"},
                    .Prepare = FillStand});
    const auto& desk = Find<MapObjectWithCashAbstract>("Desk");
    // A customer has to be in place before the player arrives. The sale then starts at once, and
    // the player can leave while it is still running.
    ASSERT_TRUE(game->WaitUntil([&] { return desk.ServeCustomerStayPoint().CharacterOnPoint() != nullptr; }, 60));
    game.StandAt("Desk", 0);
    ASSERT_TRUE(game->WaitUntil([&] { return desk.IsLocked(); }, 2));
    game->Walk(Vec3(0, 0, 2));
    ASSERT_TRUE(desk.IsLocked()) << "the player is out before the sale ends";

    // A sale that has begun runs to its end and pays its 20 without the player. Only the tutorial
    // step depends on the player being there at that moment.
    game->WaitUntil([&] { return !desk.IsLocked(); }, 2);
    EXPECT_EQ(Record("Desk").Money, 20);
    EXPECT_EQ(game->TutorStep(), TutorController::TUTOR_STEP_SHOE_STORAGE_MOVE)
        << "the player was not there at its end";
    EXPECT_FALSE(game->WaitUntil([&] { return desk.IsLocked(); }, 5)) << "nobody works the desk";

    // The second sale brings the record to 20 + 20 = 40, and as the player stays for its end, the
    // step moves on this time.
    game.StandAt("Desk", 0);
    EXPECT_TRUE(game->WaitUntil([] { return Record("Desk").Money == 40; }, 5));
    EXPECT_EQ(game->TutorStep(), TutorController::TUTOR_STEP_SECONDARY);
}

TEST(Selling, PilesGoodsAndPaidSharesSurviveARestart)
{
    SavedGame game({.Bought = {"Stand", "StorageHat"}, .Money = 4});
    // The pile keeps its sum in the record of Desk. That desk is not bought here, so no sale can
    // add to the 123.
    auto& pile = Find<MapObjectMoneyContainer>("DeskPile");
    pile.AddMoney(123);
    // The price is higher than the purse, so all 4 coins go into the buy point and stay in Desk2's
    // record as a paid share.
    game.StandAt("BuyDesk2", 1);
    game.StandAt("StorageHat", 4);
    game.StandAt("Stand", 1);
    const int goods = GoodsOn("Stand");
    ASSERT_GT(goods, 0);

    // The restart replaces the map and its objects. The variable pile must not be used after this,
    // which is why the last check looks the pile up again.
    game.Restart();
    EXPECT_EQ(GoodsOn("Stand"), goods);
    EXPECT_EQ(Record("Desk2").BuyMoney, 4);
    EXPECT_EQ(game->Money1(), 0);
    EXPECT_EQ(Record("Desk").Money, 123);
    EXPECT_EQ(Find<MapObjectMoneyContainer>("DeskPile").PieceCount(), 7) << "six of 20 and one of 3";
}

TEST(MoneyPile, GrowsItsLastPieceWhenFullAndLosesNothing)
{
    SavedGame game({});
    auto& pile = Find<MapObjectMoneyContainer>("DeskPile");
    // A negative sum has to change nothing. The final amount proves it, being 12 + 50,000,000 with
    // no 5 missing.
    pile.AddMoney(-5);
    pile.AddMoney(12);
    EXPECT_EQ(pile.PieceCount(), 3);
    // The count stops at 200 pieces and the last one takes the remainder, so the amount stays
    // exact however large the sum is.
    pile.AddMoney(50'000'000);
    EXPECT_EQ(pile.PieceCount(), 200);
    EXPECT_EQ(pile.Amount(), 50'000'012);

    game.StandAt("DeskPile", 2);
    EXPECT_EQ(game->Money1(), 50'000'012);
    EXPECT_EQ(pile.PieceCount(), 0);
}

TEST(MoneyPile, PiecesWithoutStoredMoneyAreNeverCollected)
{
    SavedGame game({});
    auto& pile = Find<MapObjectMoneyContainer>("DeskPile");
    // With false, the pieces appear on the pile but the desk's record gets no money for them.
    pile.AddMoney(40, false);
    const int unpaid = pile.PieceCount();
    game.StandAt("DeskPile", 1);
    EXPECT_EQ(game->Money1(), 0);
    EXPECT_EQ(pile.PieceCount(), unpaid);

    // These 20 do enter the record. Collecting pays them and removes their pieces, while the
    // unpaid ones stay, so the count returns to its earlier value.
    pile.AddMoney(20);
    game.StandAt("DeskPile", 1);
    EXPECT_EQ(game->Money1(), 20) << "only what the record holds is paid out";
    EXPECT_EQ(Record("Desk").Money, 0);
    EXPECT_EQ(pile.PieceCount(), unpaid);
}

TEST(Copter, DeliversAsManyMoreGoodsAMinuteAsItsSkinsCardSays)
{
    // The workshop's copter skins are the factors of the shops' copters: 1, then 1.25 to 2.
    constexpr float MINUTE = 60;
    std::vector<double> perMinute;
    // Skin 0 has to come first: its factor is 1, and the later results are divided by its count.
    for (const int skin : {0, 1, 2, 3, 4})
    {
        SavedGame game(
            {.Bought = {"StorageHat", "Copter"}, .Prepare = [skin](Settings&) { Record("Copter").Skin = skin; }});
        const float factor = Find("Copter").SkinFactor();
        auto& storage = *Find<MapObjectStock>("StorageHat").Slots();
        // Counting starts when the first load has landed, so the copter's initial delay does not
        // lower the result.
        ASSERT_TRUE(game->WaitUntil([&] { return storage.HasProductSlots(); }, 10)) << skin;

        // Whatever lands is taken away at once, so that the copter never waits for room.
        int delivered = 0;
        const double until = game->Seconds() + MINUTE;
        while (game->Seconds() < until)
        {
            // Count before disposing, then advance the game. In the other order the goods would be
            // gone before they were added.
            delivered += storage.ProductSlotsCount();
            storage.DisposeProducts();
            game->Frames();
        }
        perMinute.push_back(delivered);
        std::cout << fmt::format("Copter with the factor {:.2f}: {} goods a minute\n", factor, delivered);
        // The tolerance is 5 % of the factor: a copter with factor 2 has to bring between 1.9 and
        // 2.1 times the goods of the first.
        EXPECT_NEAR(perMinute.back() / perMinute.front(), factor, 0.05 * factor) << skin;
    }
}

TEST(VipRoom, PaysAWholeMultipleAndStopsUntilItsTrashIsCarriedOut)
{
    SavedGame game({.Bought = {"Vip", "Stand", "StorageHat"}, .Prepare = FillStand});
    auto& room = Find<MapObjectCashboxVip>("Vip");
    // Adds the record and the purse, because money moves from one to the other when the player
    // collects, and the sum stays the same.
    const auto earned = [&] { return Record("Vip").Money + game->Money1(); };
    ASSERT_TRUE(game->WaitUntil([&] { return room.HasAreTrash(); }, 60));
    // Fills the hands with hats before the visit to the room, so that its trash cannot be picked
    // up yet.
    game.StandAt("StorageHat", 3);
    game.StandAt("Vip", 2);
    EXPECT_EQ(earned(), 40) << "150 % counts as 1";
    EXPECT_TRUE(room.CashBoxBusy());
    EXPECT_TRUE(room.HasAreTrash()) << "trash is not carried with goods";

    // The can frees the hands of the hats, without which the trash could not be taken next. No
    // window may open, as no trash was thrown.
    game.StandAt("Can");
    EXPECT_THAT(game->Windows(), testing::IsEmpty());
    game.StandAt("Vip", 1.1f);
    EXPECT_TRUE(Hands().GetLastSlotWithProduct(Game::Static().Items.Trash()));
    game.StandAt("StorageHat", 1);
    EXPECT_EQ(Hands().ProductSlotsCount(), 1) << "nor are goods with trash";

    // The condition itself steers whenever it is checked, and ends on arrival or as soon as the
    // hands are empty. LetGo then stops the steering.
    game->WaitUntil([&] { return game->StepTowards(Find("Can").Position()) || !Hands().HasProductSlots(); });
    game->LetGo();
    game.Dismiss("CleanerPackWindow");
    EXPECT_TRUE(Game::User().Settings().CleanerPackPrompted());
    // The room earned a second 40 only after its trash had been taken away.
    EXPECT_EQ(earned(), 80);
}

TEST(VipRoom, TheCleanerKeepsItOpenAndLeavesWhenTheBoostEnds)
{
    SavedGame game({.Bought = {"Vip", "Stand", "StorageHat"}, .Prepare = FillStand});
    // Starts the boost by writing its remaining time straight into the map's record.
    OpenMap().UserMap().ServerData().BoostTimers[Game::Static().Items.BoostCleaner()->Id] = 50;
    // Trash stops the room after one sale, so three sales without the player's help show that the
    // cleaner carries it out.
    ASSERT_TRUE(game->WaitUntil([] { return Record("Vip").Money >= 3 * 40; }, 50));

    const Ref<BotComponentCleaner> cleaner = OpenMap().BoostersSpawner().Cleaner();
    ASSERT_TRUE(cleaner);
    // The Ref does not keep the cleaner alive. It turns false once the cleaner is gone, which is
    // what this wait looks for.
    EXPECT_TRUE(game->WaitUntil([&] { return !cleaner; }, 60));
}

TEST(Slots, PackTowardsTheFrontAndIgnoreTheInactiveOnes)
{
    SavedGame game({});
    const Items& items = Game::Static().Items;
    const auto& slots = Hands().All();
    // Slots 0 to 3 are active. Of the goods put into 1, 3 and 5, sorting moves the trash to 0 and
    // the hat to 1, while the one in 5 is neither moved nor counted.
    Hands().SetActiveSlotsCount(4);
    slots[1]->GenerateProduct(*items.Trash());
    slots[3]->GenerateProduct(*items.Get(HAT));
    slots[5]->GenerateProduct(*items.Get(HAT));

    Hands().SortSlots();
    // The goods need a moment to reach their new slots, and the last check compares positions.
    game->Wait(0.4f);
    EXPECT_TRUE(slots[0]->Holds(*items.Trash()));
    EXPECT_EQ(Hands().GetLastSlotWithProduct(), slots[1]);
    EXPECT_EQ(Hands().ProductSlotsCount(), 2);
    EXPECT_EQ(slots[1]->Product()->Position(), slots[1]->Position());
}

TEST(StayPoints, ACustomerGivesUpAPlaceThatSomebodyReachesFirstAndAPorterDoesNot)
{
    SavedGame game({.Bought = {"Desk", "Stand", "StorageHat"}, .Porters = 1, .Prepare = FillStand});
    Player& first = *OpenMap().Player();
    for (const bool porter : {false, true})
    {
        Ref<BotComponentMover> walker;
        // Picks a bot that is still more than 2 units from its goal, so there is time to occupy
        // the place before it arrives. The comparison with porter chooses the kind of bot for this
        // round.
        const auto findWalker = [&] {
            for (const Ref<Bot>& bot : OpenMap().GetMapObjects<Bot>())
                if (const auto mover = bot->Get<BotComponentMover>();
                    mover->CurrentState() == BotComponentMover::State::MOVING_TO_MAP_OBJECT &&
                    bot->NavigationAgent().RemainingDistance() > 2 &&
                    static_cast<bool>(bot->Get<BotComponentPorter>()) == porter)
                    walker = mover;
            return static_cast<bool>(walker);
        };
        ASSERT_TRUE(game->WaitUntil(findWalker, 30)) << porter;
        const Ref<MapObjectStayPoint> place = walker->StayPoint();
        // Registers the player on the place without walking there, which makes the walker lose the
        // race for certain.
        place->AddCharacterStayOnPoint(first);
        game->Wait(0.25f);
        const bool goesOn = walker->StayPoint() == place && walker->CurrentState() != BotComponentMover::State::NONE;
        EXPECT_EQ(goesOn, porter) << (porter ? "a porter" : "a customer");
        // Frees the place again, so the next round does not start with the player still registered
        // on it.
        place->RemoveCharacterStayOnPoint(first);
    }
}

TEST(StayPoints, ANewcomerGoesBehindTheLastOneOrIntoAGap)
{
    SavedGame game({.Bought = {"CashierCrew"}});
    const MapObjectComponentStayPoints& queue = Find<MapObjectQueue>("VisitorWalk").StayPoints();
    auto& other = Find<CharacterBase>("CashierCrew");
    const Player& newcomer = *OpenMap().Player();

    // Places are named by their Id, and 0 means none. With 3 taken, both calls give 4, the place
    // behind the last one. With 1 and 4 taken there is nothing behind, so a gap is used: 2, or 3
    // for the second call, as somebody walks to 2. A walker matters only for gaps here: with 1 and
    // 2 taken and 3 walked to, both still give 3.
    struct Case
    {
        std::vector<int> Taken;
        int Walked;
        int Place;
        int PlaceNobodyWalksTo;
    };
    for (const Case& each : {Case{{}, 0, 1, 1}, Case{{1, 2}, 3, 3, 3}, Case{{3}, 0, 4, 4}, Case{{1, 4}, 2, 2, 3},
                             Case{{1, 2, 3, 4}, 0, 0, 0}})
    {
        for (const auto& point : queue.All())
        {
            // The same character stands in for all the others, so its traces from the previous
            // case have to go before the point is set up again.
            point->Remove(other);
            if (std::ranges::count(each.Taken, point->Id) > 0)
                point->AddCharacterStayOnPoint(other);
            if (point->Id == each.Walked)
                point->AddCharacterMoveToPoint(other);
        }
        const auto id = [](const Ref<MapObjectStayPoint>& point) { return point ? point->Id : 0; };
        EXPECT_EQ(id(queue.GetLastEmptyStayPoint(newcomer)), each.Place);
        EXPECT_EQ(id(queue.GetLastEmptyStayPointV2(newcomer)), each.PlaceNobodyWalksTo);
    }
    // Next leads towards the front of the queue and previous towards its end, so both searches
    // stop with nothing at the outer places.
    EXPECT_FALSE(queue.GetNextStayPoint(queue.All().front()));
    EXPECT_FALSE(queue.GetPrevStayPoint(queue.All().back()));
}

}

}
