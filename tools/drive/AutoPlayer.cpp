/*
 * Plays the game unattended: it walks the player about, spends cash and closes whatever covers the
 * screen, until a goal holds or time runs out. PlayUntil takes one decision at a time: clear the
 * screen, choose an errand for the foyer or the shop, walk there and stay until it is done. The
 * errand under way is kept in a member and can outlast a call that ran out of time. Places that
 * took too long go on a timed avoid list, which Available filters out, so the next choice falls
 * elsewhere.
 */
#include "drive/AutoPlayer.h"

#include "core/Game.h"
#include "engine/canvas/EventSystem.h"
#include "engine/physics/Collider.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/ShopConfig.h"
#include "gameplay/map/TutorController.h"
#include "gameplay/mapobjects/MapObjectBuyPoint.h"
#include "gameplay/mapobjects/MapObjectStayPoint.h"
#include "gameplay/mapobjects/MapObjectZones.h"
#include "gameplay/mapobjects/TransitionPoint.h"
#include "gameplay/mapobjects/desks/MapObjectCashbox.h"
#include "gameplay/mapobjects/desks/MapObjectCashboxVip.h"
#include "gameplay/mapobjects/desks/MapObjectQueue.h"
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"
#include "gameplay/mapobjects/goods/MapObjectStock.h"
#include "gameplay/mapobjects/machines/Repairable.h"
#include "hud/windows/UpgradeItemView.h"
#include "hud/windows/UpgradesWindow.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserMapObject.h"
#include "player/static/StaticData.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{
namespace
{

constexpr float LONGEST_WALK_SECONDS = 30;
constexpr double AVOID_SECONDS = 15;
constexpr double BACK_KEY_AFTER_SECONDS = 8;

/// Spending nothing and getting no further in the tutorial for that long, it gives up what it was saving for, and for
/// as long.
constexpr double STALL_SECONDS = 180;

/// What gets a window or panel out of the way at no cost, the most rewarding first.
constexpr std::string_view WAYS_ON[] = {"AcceptTerms", "Free", "Claim", "Ok", "Close"};

/// New furniture finishes a shop, so it is preferred to a higher level of the old, and both to training.
constexpr float HIGHER_LEVEL_RANK = 1.5f;
// The rank is price times factor, and the lowest is bought first: new furniture at 140 goes before
// a higher level at 100 or training at 50, which both rank 150.
constexpr float TRAINING_RANK = 3;

// Picks the highest score, the first among equals, or null when none is above 0, so a scorer turns
// a candidate down by returning 0 or less. Scores may be asked for repeatedly and must have no
// side effects.
template <class T, class Score>
Ref<T> Best(const std::vector<Ref<T>>& candidates, Score score)
{
    const auto best = std::ranges::max_element(candidates, {}, [&](const Ref<T>& each) { return score(*each); });
    return best != candidates.end() && score(**best) > 0 ? *best : nullptr;
}

float Nearness(const Component& from, const Component& to)
{
    // Gives 1 at no distance and 0.1 at 9, and stays above 0, so Best does not turn a place down
    // for being far away.
    return 1 / (1 + glm::distance(from.Position(), to.Position()));
}

/// Whether the player stands in the object's trigger zone.
bool IsInside(const Player& player, const MapObjectBase& zone)
{
    Vec2 normal;
    const auto colliders = zone.GetObject().GetAll<Collider>();
    return std::ranges::any_of(colliders, [&](const Ref<Collider>& collider) {
        return collider->IsTrigger() &&
               collider->WorldFootprint().Distance({player.Position().x, player.Position().z}, normal) < 0;
    });
}

/// Whether this is the window that the zone opens.
bool IsOpenedBy(const AbstractWindow& window, const MapObjectWindowZone& zone)
{
    return dynamic_cast<const MapObjectHR*>(&zone) ? dynamic_cast<const HRWindow*>(&window) != nullptr
                                                   : dynamic_cast<const UpgradesWindow*>(&window) != nullptr;
}

float EmptyShare(const MapObjectStock& stock)
{
    // Three empty slots of four active ones give 0.75. Without active slots the share is 0, which
    // avoids a division by zero and keeps the stock from being chosen.
    const auto& slots = stock.Slots();
    return slots && !slots->Active().empty()
               ? static_cast<float>(slots->GetEmptySlots().size()) / static_cast<float>(slots->Active().size())
               : 0;
}

int Waiting(const MapObjectStaffedDesk& desk)
{
    return desk.Queue().StayPoints().BusyStayPointsCount() +
           (desk.ServeCustomerStayPoint().CharacterOnPoint() ? 1 : 0) +
           (desk.ServeCustomerStayPoint().CharacterMoveTo() ? 1 : 0);
}

}

template <class T>
std::vector<Ref<T>> AutoPlayer::Available() const
{
    std::vector<Ref<T>> found = map->GetMapObjects<T>(Inactive::Include);
    std::erase_if(found, [this](const Ref<T>& each) {
        const auto avoided = avoidUntil.find(&each->GetObject());
        return !each->IsActiveAndEnabled() || (avoided != avoidUntil.end() && avoided->second > driver.Seconds());
    });
    return found;
}

MapObjectComponentSlots& AutoPlayer::Hands() const
{
    return *map->Player()->Get<MapObjectComponentSlots>();
}

// Runs until IsOver, then reports whether the goal holds at that moment. An errand cut off by an
// earlier call's deadline is resumed before anything new is chosen.
bool AutoPlayer::PlayUntil(std::function<bool()> goal, float seconds)
{
    isReached = std::move(goal);
    deadline = driver.Seconds() + seconds;
    while (!IsOver())
    {
        WatchProgress();
        if (underway)
        {
            GoOn();
            continue;
        }
        if (!ClearScreen())
            continue;
        // The avoid list is keyed by object address, which means nothing on another map, so a
        // change of map empties it.
        if (const Ref<MapBase> open = Game::CurrentMap().Value(); std::exchange(map, open) != open)
            avoidUntil.clear();

        const double before = driver.Seconds();
        if (const Choice errand = map->LocationId() == FOYER_LOCATION ? ChooseInFoyer() : ChooseInShop())
        {
            underway = Underway{*errand, driver.Seconds() + LONGEST_WALK_SECONDS};
            GoOn();
        }
        // An errand can end at once, or none be found, without the clock moving. The wait lets the
        // game go on; otherwise the loop would spin at one instant and not reach its deadline.
        if (driver.Seconds() == before)
        {
            driver.LetGo();
            driver.Wait(0.25f);
        }
    }
    driver.LetGo();
    return isReached();
}

bool AutoPlayer::PlayUntilStep(int tutorStep, float seconds)
{
    return PlayUntil([this, tutorStep] { return driver.TutorStep() == tutorStep; }, seconds);
}

void AutoPlayer::Play(float seconds)
{
    PlayUntil([] { return false; }, seconds);
}

// Spending, a new tutorial step or a new location restarts the stall clock; earning does not. Last
// restarted at 100 seconds, it runs out at 280, and the aim is then avoided until 460 so that
// another purchase can be chosen.
void AutoPlayer::WatchProgress()
{
    const Progress now{driver.TutorStep(), driver.Location(), driver.Money1()};
    const bool hasSpent = now.Money < progress.Money;
    if (!stalledSince || hasSpent || now.TutorStep != progress.TutorStep || now.Location != progress.Location)
        stalledSince = driver.Seconds();
    progress = now;
    if (driver.Seconds() < *stalledSince + STALL_SECONDS)
        return;
    if (aim)
        avoidUntil[aim.Get()] = driver.Seconds() + STALL_SECONDS;
    stalledSince = driver.Seconds();
}

bool AutoPlayer::IsOver() const
{
    return driver.Seconds() >= deadline || driver.Host().Engine().IsQuitRequested() || isReached();
}

// Answers true only when the map can be played at once. Otherwise it makes one attempt to clear
// the way, lets 0.2 seconds pass and leaves the rest to the next pass.
bool AutoPlayer::ClearScreen()
{
    if (driver.Location() != 0 && driver.Windows().empty() && driver.CanSteer())
    {
        screenBlockedSince = driver.Seconds();
        return true;
    }

    driver.LetGo();
    const bool tapped = std::ranges::any_of(WAYS_ON, [this](std::string_view name) { return driver.TryTap(name); });

    // The offer of a free first porter leaves no other button within reach.
    if (!tapped && driver.Buttons() == std::vector<std::string>{"BuyMoney1"})
        driver.Tap("BuyMoney1");
    // Back is the last resort, for windows still up more than 8 seconds after the screen was last
    // seen clear. Restarting the count gives the buttons another 8 seconds before the next press.
    if (!driver.Windows().empty() && driver.Seconds() > screenBlockedSince + BACK_KEY_AFTER_SECONDS)
    {
        driver.Back();
        screenBlockedSince = driver.Seconds();
    }
    driver.Wait(0.2f);
    return false;
}

// Works in two stages told apart by LeaveAt: unset means still walking, set means arrived, with
// the stay limited from then on. A resumed errand that had arrived therefore skips the walk.
void AutoPlayer::GoOn()
{
    const Errand& errand = underway->Task;
    if (!underway->LeaveAt)
    {
        if (!WalkTo(errand))
            return EndErrand();
        driver.LetGo();
        underway->LeaveAt = driver.Seconds() + errand.LongestStay;
    }
    // Place is checked before IsDone, because the tests of several errands dereference the object
    // they are about. Keep that order here, in EndErrand and in WalkTo.
    while (!IsOver() && map && errand.Place && !errand.IsDone())
    {
        if (driver.Seconds() >= *underway->LeaveAt)
        {
            avoidUntil[errand.Place.Get()] = driver.Seconds() + AVOID_SECONDS;
            break;
        }
        // An errand with Attend handles windows itself. For the others a window ends the stay, and
        // ClearScreen deals with it on the next pass.
        if (errand.Attend)
            errand.Attend();
        else if (!driver.Windows().empty())
            break;
        driver.Frames();
    }
    EndErrand();
}

void AutoPlayer::EndErrand()
{
    // One that the time cut short goes on when play does.
    const Errand& errand = underway->Task;
    // Kept only when the deadline interrupted it with work left; a goal met or a quit before then
    // drops it. The reset also invalidates the reference errand.
    const bool isCut = driver.Seconds() >= deadline && map && errand.Place && !errand.IsDone();
    if (!isCut)
        underway.reset();
}

bool AutoPlayer::WalkTo(const Errand& errand)
{
    constexpr float ZONE_REACH = 2;
    const Vec3 goal = Driver::PlaceToUse(*errand.Place);
    while (!IsOver() && map && map == Game::CurrentMap().Value() && errand.Place && !errand.IsDone())
    {
        if (driver.Seconds() >= underway->GiveUpAt)
        {
            avoidUntil[errand.Place.Get()] = driver.Seconds() + AVOID_SECONDS;
            break;
        }
        // A window may open before the goal itself is reached, so being within 2 units counts as
        // arrival, but only for errands that handle windows.
        if (!driver.Windows().empty())
            return errand.Attend && glm::distance(map->Player()->Position(), goal) < ZONE_REACH;
        if (driver.StepTowards(goal))
            return true;
        if (!driver.IsSteering())
            break;
    }
    return false;
}

AutoPlayer::Choice AutoPlayer::ChooseInShop()
{
    if (Choice errand = EmptyHands(false))
        return errand;
    if (ShouldLeave())
        return UseDoor(FOYER_LOCATION);

    // With the shop complete and a price brought back from the foyer, nothing more is bought here,
    // so the cash can grow.
    const bool isSaving = savingsGoal > 0 && map->UserMap().IsCompleted();
    const std::optional<Wish> wish = isSaving ? std::nullopt : NextWish();
    aim = wish ? wish->Purchase.Place : nullptr;
    const int missing = (wish ? wish->Price : savingsGoal) - driver.Money1();
    if (wish && missing <= 0)
        return wish->Purchase;

    // The order is the priority. All seven are worked out before the first is looked at, so they
    // must not change any state. With a wish of 500 and 320 in hand, 180 is missing: money goes
    // ahead of trash and customers only if the piles hold that much, and otherwise comes last.
    for (const Choice& errand : {Repair(), Stock(), missing > 0 ? CollectMoney(missing) : std::nullopt, CollectTrash(),
                                 Serve(), Fetch(), CollectMoney(1)})
        if (errand)
            return errand;
    return std::nullopt;
}

// With a goal of 0 the tutorial's call to move on is followed at once. The foyer may then set the
// next shop's price as the goal, and the completed shop is left again only when the cash covers it
// or the next shop is open.
bool AutoPlayer::ShouldLeave() const
{
    const int step = driver.TutorStep();
    const bool isSentOn =
        step >= TutorController::TUTOR_COMPLETE_SHOP && step <= TutorController::TUTOR_FOLLOW_NEW_SHOP;
    const bool nextIsOpen = Game::ShopConfig().AvailableStore(map->LocationId() + 1);
    return map->UserMap().IsCompleted() && (nextIsOpen || (isSentOn && driver.Money1() >= savingsGoal));
}

AutoPlayer::Choice AutoPlayer::ChooseInFoyer()
{
    if (Choice errand = CollectMoney(1))
        return errand;

    std::vector<Wish> wishes;
    AddBuyPoints(wishes);
    // Stops at the first shop that is not open, so newest is the end of an unbroken run.
    int newest = TUTORIAL_LOCATION;
    while (Game::ShopConfig().AvailableStore(newest + 1))
        ++newest;

    savingsGoal = 0;
    aim = nullptr;
    if (!wishes.empty() && Game::User().Maps().MapCompleted(newest))
    {
        const Wish& nextShop = *std::ranges::min_element(wishes, {}, &Wish::Rank);
        aim = nextShop.Purchase.Place;
        if (nextShop.Price <= driver.Money1())
            return nextShop.Purchase;
        // Too dear for now: the price is left for ChooseInShop to save towards, and the door to
        // the newest shop is taken to earn it.
        savingsGoal = nextShop.Price;
    }
    return UseDoor(newest);
}

AutoPlayer::Choice AutoPlayer::UseDoor(int location)
{
    const Ref<TransitionPoint> door =
        Best(Available<TransitionPoint>(), [=](const auto& each) { return each.TargetLevel() == location; });
    if (!door)
        return std::nullopt;
    // Done once the open map differs from the member map, which PlayUntil updates only when it
    // chooses anew. Until then "Enter" is tried each frame, for 5 seconds at most.
    return Errand{door->GetObject(), [this] { return Game::CurrentMap().Value() != map; }, 5,
                  [this] { driver.TryTap("Enter"); }};
}

AutoPlayer::Choice AutoPlayer::EmptyHands(bool alsoGoods) const
{
    const Ref<MapObjectTrashCan> can =
        Best(Available<MapObjectTrashCan>(), [this](const auto& each) { return Nearness(*map->Player(), each); });
    if (!can || !Hands().GetLastSlotWithProduct(alsoGoods ? nullptr : Game::Static().Items.Trash()))
        return std::nullopt;
    // Without alsoGoods only trash starts this errand, but it ends only when the hands hold no
    // products at all, goods included.
    return Errand{can->GetObject(), [this] { return !Hands().HasProductSlots(); }};
}

AutoPlayer::Choice AutoPlayer::Repair() const
{
    const auto isBroken = [](const MapObjectBase& each) {
        const auto* machine = dynamic_cast<const Repairable*>(&each);
        return machine && machine->IsBreakdowned();
    };
    const Ref<MapObjectBase> machine = Best(Available<MapObjectBase>(), isBroken);
    if (!machine)
        return std::nullopt;
    // Sets out only with a free slot. Full hands first go to a stand that takes what they hold, or
    // else to the trash can.
    if (!Hands().HasEmptySlots())
        return Stock() ? Stock() : EmptyHands(true);
    return Errand{machine->GetObject(), [=] { return !isBroken(*machine); }};
}

AutoPlayer::Choice AutoPlayer::CollectTrash() const
{
    // The tutorial waits for the first piece; later a room is worth the walk only once it is full.
    const bool isAskedFor = driver.TutorStep() == TutorController::TUTOR_STEP_GARBAGE_COLLECT;
    const Ref<MapObjectCashboxVip> room = Best(Available<MapObjectCashboxVip>(), [=](const auto& each) {
        return isAskedFor ? each.HasAreTrash() : !each.HasRoom();
    });
    if (!room)
        return std::nullopt;
    if (Hands().HasProductSlots())
        return EmptyHands(true);
    return Errand{room->GetObject(), [this, room] { return !room->HasAreTrash() || !Hands().HasEmptySlots(); }, 6};
}

AutoPlayer::Choice AutoPlayer::CollectMoney(std::int64_t atLeast) const
{
    const auto piles = Available<MapObjectMoneyContainer>();
    std::int64_t total = 0;
    for (const auto& pile : piles)
        total += pile->Amount();

    const auto worth = [this](const auto& each) {
        return static_cast<float>(each.Amount()) * Nearness(*map->Player(), each);
    };
    const Ref<MapObjectMoneyContainer> pile = Best(piles, worth);
    // All piles together are held against atLeast, though one errand empties one pile. With 180
    // missing and piles of 100 and 90, taking the first leaves 90 for the missing 80, so the next
    // pass carries on.
    if (!pile || total < atLeast)
        return std::nullopt;
    return Errand{pile->GetObject(), [pile] { return pile->Amount() == 0; }};
}

AutoPlayer::Choice AutoPlayer::Serve() const
{
    constexpr double SHIFT_SECONDS = 12;
    const auto need = [](const MapObjectCashbox& each) { return each.Cashier() ? 0 : Waiting(each); };
    const Ref<MapObjectCashbox> desk = Best(Available<MapObjectCashbox>(), need);
    if (!desk)
        return std::nullopt;
    // The shift is counted from the choice, walk included, while the stay limit of 13 seconds
    // starts on arrival. IsDone therefore ends it first, and a desk served to the end of the shift
    // is not put on the avoid list.
    const double shiftEnd = driver.Seconds() + SHIFT_SECONDS;
    return Errand{desk->GetObject(), [=, this] { return need(*desk) == 0 || driver.Seconds() >= shiftEnd; },
                  SHIFT_SECONDS + 1};
}

AutoPlayer::Choice AutoPlayer::Stock() const
{
    // Falls to 0 when the stand is full or none of its product is left in hand, so one test both
    // picks the stand and ends the errand.
    const auto need = [this](const MapObjectStand& each) {
        return each.Product() && Hands().GetLastSlotWithProduct(each.Product()) ? EmptyShare(each) : 0;
    };
    const Ref<MapObjectStand> stand = Best(Available<MapObjectStand>(), need);
    if (!stand)
        return std::nullopt;
    return Errand{stand->GetObject(), [=] { return need(*stand) == 0; }};
}

AutoPlayer::Choice AutoPlayer::Fetch() const
{
    const auto stands = Available<MapObjectStand>();
    const auto need = [&](const MapObjectStorage& storage) {
        float emptiest = 0;
        for (const auto& stand : stands)
            if (storage.ContainsProduct(stand->Product()) && storage.Slots()->HasProductSlots())
                emptiest = std::max(emptiest, EmptyShare(*stand));
        // Only a stand more than 40% empty is worth the trip: three free slots of four score 0.35,
        // while one of four scores -0.15 and is turned down by Best.
        return emptiest - 0.4f;
    };
    const Ref<MapObjectStorage> storage = Best(Available<MapObjectStorage>(), need);
    if (!storage)
        return std::nullopt;
    if (!Hands().HasEmptySlots())
        return EmptyHands(true);
    return Errand{storage->GetObject(),
                  [this, storage] { return !Hands().HasEmptySlots() || !storage->Slots()->HasProductSlots(); }};
}

std::optional<AutoPlayer::Wish> AutoPlayer::NextWish()
{
    std::vector<Wish> wishes;
    AddBuyPoints(wishes);
    AddUpgrades(wishes);
    return wishes.empty() ? std::nullopt : std::optional(*std::ranges::min_element(wishes, {}, &Wish::Rank));
}

void AutoPlayer::AddBuyPoints(std::vector<Wish>& wishes) const
{
    for (const Ref<MapObjectBuyPoint>& point : Available<MapObjectBuyPoint>())
    {
        const UserMapObject* data = point->BuyObject() ? point->BuyObject()->UserMapObject() : nullptr;
        const int price = data && data->IsNextLevelUnlocked() ? data->MoneyCountToUpgrade() : 0;
        if (price <= 0)
            continue;
        // The level is remembered from the moment of choosing, so a level gained counts as paid
        // even when the next one already has a price.
        const auto isPaid = [data, level = data->Level()] {
            return data->Level() != level || data->MoneyCountToUpgrade() <= 0;
        };
        wishes.push_back({price,
                          static_cast<float>(price) * (data->Level() ? HIGHER_LEVEL_RANK : 1),
                          {point->GetObject(), isPaid, 12}});
    }
}

void AutoPlayer::AddUpgrades(std::vector<Wish>& wishes)
{
    const UserMapUpgrades& upgrades = map->UserMap().Upgrades();
    for (const Ref<MapObjectWindowZone>& zone : Available<MapObjectWindowZone>())
    {
        const std::string type = zone.As<MapObjectHR>() ? MapData::HR_UPGRADES : MapData::PLAYER_UPGRADES;
        for (const std::string& id : *MapData::UpgradesByTypes().Find(type))
        {
            const UpgradeData* next = upgrades.GetNextUpgradeByTypeAndId(type, id);
            const bool isHiring = id == MapData::EMPLOYEE;
            if (!next || (type == MapData::HR_UPGRADES && !isHiring && map->Porters.empty()))
                continue;

            // The first porter of the tutorial shop is priced at 0, which ranks it ahead of
            // whatever costs money and makes it affordable with no cash at all.
            const bool isFree = isHiring && map->LocationId() == TUTORIAL_LOCATION && map->Porters.empty();
            const int price = isFree ? 0 : next->PriceMoney1.Count;

            // A buy pad on the way may take the cash, and a price tapped without it opens the store: the row is
            // tapped only while the cash in hand still pays for it.
            const auto isOver = [this, &upgrades, type, id, next, price] {
                return upgrades.GetNextUpgradeByTypeAndId(type, id) != next || driver.Money1() < price;
            };
            const auto buy = [this, zone, id, isFree] { PressUpgrade(*zone, id, isFree); };
            wishes.push_back({price,
                              static_cast<float>(price) * (isHiring ? 1 : TRAINING_RANK),
                              {zone->GetObject(), isOver, 6, buy}});
        }
    }
}

// GoOn calls this over and over, and each call takes one step: back out of a wrong window, tap the
// right button, or walk into the zone. If the button is not there yet, the next call looks again.
// A walk lasts up to FRAME_RATE frames, during which GoOn cannot check its time limit.
void AutoPlayer::PressUpgrade(const MapObjectWindowZone& zone, const std::string& id, bool isFree)
{
    // A window of another pad on the way, or one that the purchase has opened, is closed, and the walk goes on.
    const auto& windows = Game::Windows().OpenWindowsStack();
    if (!windows.empty())
    {
        if (!windows.back() || !IsOpenedBy(*windows.back(), zone))
            return driver.Back();
        for (const Ref<Object>& button : EventSystem::Pressables())
        {
            // The free hire's button is lifted out of its row.
            const Ref<UpgradeItemView> row = button->GetInParents<UpgradeItemView>();
            if (button->Name() == "BuyMoney1" && button->IsWithin(windows.back()->GetObject()) &&
                (row ? row->UpgradeId() == id : isFree))
                return driver.Tap(*button);
        }
        return;
    }

    // The window opens only for someone who comes in, so one who has closed it steps out first.
    const auto walk = [this](Vec3 goal) {
        for (int frame = 0; frame < Driver::FRAME_RATE && map && driver.Windows().empty(); ++frame)
            if (driver.StepTowards(goal))
                return;
    };
    if (IsInside(*map->Player(), zone))
    {
        const Ref<MapObjectBase> elsewhere =
            Best(Available<MapObjectStand>(), [&](const auto& each) { return Nearness(zone, each); });
        walk(Driver::PlaceToUse(elsewhere->GetObject()));
    }
    walk(Driver::PlaceToUse(zone.GetObject()));
    driver.LetGo();
}

}
