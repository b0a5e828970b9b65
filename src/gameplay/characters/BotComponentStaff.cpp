/*
 * Drives three kinds of shop staff: one takes a free cash desk, one carries goods from storages to
 * stands, and one carries trash from VIP rooms to cans. Each picks a target in `CheckNoneState`
 * and acts on it in `CheckOnMapObject`, which finds out from the owner of the place what to do.
 * The porter and the cleaner keep no plan between trips: what their slots hold decides the next
 * target.
 */
#include "gameplay/characters/BotComponentStaff.h"

#include "core/Game.h"
#include "engine/navigation/NavAgent.h"
#include "foundation/Collections.h"
#include "foundation/Settings.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/Nearest.h"
#include "gameplay/map/PostPurchaseActionController.h"
#include "gameplay/mapobjects/desks/MapObjectCashboxVip.h"
#include "gameplay/mapobjects/goods/MapObjectStock.h"
#include "player/UserMap.h"

namespace tillwave
{

namespace
{

const RegisterComponents<BotComponentCashier, BotComponentPorter, BotComponentCleaner> registered;

}

void BotComponentCashier::CheckNoneState()
{
    const auto desk = Nearest(Map().GetMapObjects<MapObjectCashbox>(), Position(),
                              [this](const auto& each) { return each.CasherStayPoint()->IsFreeFor(Character()); });
    if (desk)
        MoveToStayPoint(desk->CasherStayPoint());
}

void BotComponentCashier::CheckOnMapObject()
{
    if (const auto desk = PlaceOwner<MapObjectCashbox>())
    {
        // A place that belongs to no desk is treated as one in a queue, which is where
        // `MoveToToilet` leads.
        FaceTarget(desk->Position());
        desk->SetCashier(this);
    }
    else
        TryQueueStep();
}

void BotComponentPorter::Init(MapObjectBase& owner)
{
    BotComponentMover::Init(owner);
    Map().Porters.emplace_back(this);
    Character().NavigationAgent().SetStoppingDistance(0.3f);
}

void BotComponentPorter::OnDestroyed()
{
    BotComponentMover::OnDestroyed();
    // `Map()` goes through the bot pointer, which is null before `Init`. A porter that was never
    // initialised is not in the list either.
    if (Inited())
        std::erase(Map().Porters, Ref(this));
}

void BotComponentPorter::UpdateUpgrades()
{
    const UserMapUpgrades& upgrades = Map().UserMap().Upgrades();
    Character().SetSpeed(upgrades.GetValue(MapData::HR_UPGRADES, MapData::SPEED));
    // The cast drops a fraction, so 3.9 would give 3 slots.
    Slots().SetActiveSlotsCount(static_cast<int>(upgrades.GetValue(MapData::HR_UPGRADES, MapData::CAPACITY)));
}

Ref<MapObjectStand> BotComponentPorter::GetOptimalStand(const Item* product) const
{
    auto stands = Map().GetMapObjects<MapObjectStand>();
    // Full stands go first. With a product given, stands that do not take it go as well. If none
    // is left the callers get null and choose no target.
    std::erase_if(stands, [product](const auto& stand) {
        return !stand->Slots()->HasEmptySlots() || (product && !stand->ContainsProduct(product));
    });
    return Utils::RandomElement(stands);
}

void BotComponentPorter::CheckNoneState()
{
    const auto hand = Slots().GetLastSlotWithProduct();
    // A porter with goods in hand never leaves for a machine; it delivers first.
    if (!hand && Map().PostPurchaseActionController().IsPorterActionReady() && MoveToToilet())
        return;

    // Reached only when no visit to a machine has begun, so it ends the pause that
    // `OnMoveToToilet` marks.
    isWorking = true;
    const auto stand = GetOptimalStand(hand ? hand->Product()->Item : nullptr);
    if (!stand)
        return;
    // `GetRandomPoint` does not ask for an empty place. This fits `CheckStayPointIsEmpty`, which
    // is false here, so porters may share one.
    if (hand)
        return MoveToStayPoint(stand->StayPoints().GetRandomPoint());

    // The stand is chosen before the storage, so goods are fetched only when some stand has room
    // for them. Storages that are empty or hold another product are dropped.
    auto storages = Map().GetMapObjects<MapObjectStorage>();
    std::erase_if(storages, [&](const auto& storage) {
        return !stand->ContainsProduct(storage->Product()) || !storage->Slots()->HasProductSlots();
    });
    if (const auto storage = Utils::RandomElement(storages))
        MoveToStayPoint(storage->StayPoints().GetRandomPoint());
}

void BotComponentPorter::CheckOnMapObject()
{
    if (const auto stand = PlaceOwner<MapObjectStand>())
    {
        // Stops at empty hands or a full stand. With 5 products and room for 3, 2 stay in hand,
        // and the next choice looks for another stand that takes them.
        while (Slots().HasProductSlots() && stand->Slots()->HasEmptySlots())
            stand->Slots()->GetLastEmptySlot()->PlaceProduct(*Slots().GetLastSlotWithProduct());
        SetNoneState();
    }
    else if (const auto storage = PlaceOwner<MapObjectStorage>())
    {
        while (storage->Slots()->HasProductSlots() && Slots().HasEmptySlots())
            Slots().GetFirstEmptySlot()->PlaceProduct(*storage->Slots()->GetLastSlotWithProduct());
        SetNoneState();
    }
    else if (!TryTrashCanStep())
        TryQueueStep();
}

void BotComponentCleaner::Init(MapObjectBase& owner)
{
    BotComponentMover::Init(owner);
    Character().SetSpeed(Game::Settings().CleanerSpeed);
    delayChecker.Delay = 0;
}

void BotComponentCleaner::GoAway()
{
    // Asked before the base call, while place and state still show that the cleaner stands in the
    // room.
    if (const auto room = PlaceOwner<MapObjectCashboxVip>(); room && CurrentState() == State::ON_MAP_OBJECT)
        room->OnCollectTrash();
    BotComponentMover::GoAway();
}

void BotComponentCleaner::CheckNoneState()
{
    // Rooms come before the can as long as a slot is free: with 1 of 3 slots filled, it goes to
    // another dirty room first. Without a reachable room it takes what it has to the can.
    if (Slots().HasEmptySlots())
    {
        const auto room = Nearest(Map().GetMapObjects<MapObjectCashboxVip>(), Position(),
                                  [](const auto& each) { return each.HasAreTrash(); });
        if (const auto place = room ? room->CleanerStayPoints().GetRandomEmptyStayPoint(Character()) : nullptr)
            return MoveToStayPoint(place);
    }
    if (Slots().HasProductSlots())
        if (const auto can = Nearest(Map().GetMapObjects<MapObjectTrashCan>(), Position()))
            MoveToStayPoint(can->StayPoints().GetRandomEmptyStayPoint(Character()));
}

void BotComponentCleaner::CheckOnMapObject()
{
    if (TryTrashCanStep())
        return;
    const auto room = PlaceOwner<MapObjectCashboxVip>();
    // Each step fills one slot. Full hands or a clean room make it choose again.
    const auto hand = Slots().GetFirstEmptySlot();
    if (room && room->HasAreTrash() && hand)
        room->CleanInto(*hand);
    else
        SetNoneState();
}

}
