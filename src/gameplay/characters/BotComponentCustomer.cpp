/*
 * Leads a customer from a stand to a desk and controls how many customers enter. What a customer
 * does next depends on its hands: empty ones send it to a stand, a product sends it to a desk's
 * queue. Customers enter themselves in the map's `Buyers` list, and the spawner compares that list
 * with the places in queues and at stands. If no desk or stand has room, the customer stays in the
 * `NONE` state and tries again on a later tick.
 */
#include "gameplay/characters/BotComponentCustomer.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "foundation/Collections.h"
#include "foundation/Settings.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/PostPurchaseActionController.h"
#include "gameplay/mapobjects/desks/MapObjectCashbox.h"
#include "gameplay/mapobjects/desks/MapObjectQueue.h"
#include "gameplay/mapobjects/goods/MapObjectStock.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<BotComponentCustomer, MapObjectBuyerSpawner> registered;

/// A cash desk takes newcomers only while more of its queue than this is free, which leaves guests for the VIP rooms.
constexpr int RESERVED_PLACES = 8;

bool Welcomes(const MapObjectCashboxAbstract& desk, const MapObjectProduct& product)
{
    const MapObjectComponentStayPoints& places = desk.Queue().StayPoints();
    if (!desk.IsAvailableForProduct(product) || !places.HasEmptyStayPoint())
        return false;
    // With 9 free places an ordinary cash desk accepts the customer, with 8 it does not. Other
    // kinds of desk need just one free place.
    return !dynamic_cast<const MapObjectCashbox*>(&desk) || places.FreeStayPointsCountWithMoveTo() > RESERVED_PLACES;
}

}

void BotComponentCustomer::Init(MapObjectBase& owner)
{
    BotComponentMover::Init(owner);
    // The spawner counts this list, so each entry must be removed again in `OnDestroyed`, or it
    // would take up room for good.
    Map().Buyers.emplace_back(this);
    Character().SetSpeed(Game::Settings().CustomerSpeed);
}

void BotComponentCustomer::OnDestroyed()
{
    BotComponentMover::OnDestroyed();
    if (Inited())
        std::erase(Map().Buyers, Ref(this));
}

void BotComponentCustomer::OnUpdate()
{
    BotComponentMover::OnUpdate();
    if (CurrentState() != State::ON_MAP_OBJECT)
        return;

    Ref<MapObjectBase> faced = StayPoint()->MapObject();
    // In a queue the customer looks at the desk being served, not at the queue object.
    if (const auto queue = faced.As<MapObjectQueue>(); queue && queue->FirstTarget())
        faced = queue->FirstTarget();
    if (faced)
        FaceTarget(faced->Position());
}

void BotComponentCustomer::CheckNoneState()
{
    if (const auto hand = Slots().GetLastSlotWithProduct())
    {
        if (const auto desk = ChooseDesk(*hand->Product()))
            MoveToStayPoint(desk->Queue().StayPoints().GetLastEmptyStayPoint(Character()));
    }
    else if (const auto stand = PlaceOwner<MapObjectStand>(); stand && stand->StayPoints().HasEmptyStayPoint())
        MoveToStayPoint(stand->StayPoints().GetRandomEmptyStayPoint(Character()));
    else
        CheckForStandWithProducts();
}

// Stands are chosen by free places alone; an empty one may be picked, and the customer then waits
// there for goods.
void BotComponentCustomer::CheckForStandWithProducts()
{
    auto stands = Map().GetMapObjects<MapObjectStand>();
    std::erase_if(stands, [](const auto& stand) { return !stand->StayPoints().HasEmptyStayPoint(); });
    if (const auto stand = Utils::RandomElement(stands))
        MoveToStayPoint(stand->StayPoints().GetRandomEmptyStayPoint(Character()));
}

Ref<MapObjectCashboxAbstract> BotComponentCustomer::ChooseDesk(const MapObjectProduct& product) const
{
    // A customer already in a queue prefers the desk at its front. `Welcomes` is not asked here,
    // so one free place is enough and the reserve does not apply.
    if (const auto queue = PlaceOwner<MapObjectQueue>(); queue && queue->StayPoints().HasEmptyStayPoint())
        if (const auto desk = queue->FirstTarget().As<MapObjectCashbox>(); desk && desk->IsAvailableForProduct(product))
            return desk;

    auto desks = Map().GetMapObjects<MapObjectCashboxAbstract>();
    std::erase_if(desks, [&](const auto& desk) { return !Welcomes(*desk, product); });
    return Utils::RandomElement(desks);
}

void BotComponentCustomer::CheckOnMapObject()
{
    TryQueueStep();
    if (const auto stand = PlaceOwner<MapObjectStand>())
        OnNearStand(*stand);
}

void BotComponentCustomer::OnNearStand(MapObjectStand& stand)
{
    const auto hand = Slots().GetLastEmptySlot();
    if (!hand)
        return;

    if (const auto shelf = stand.Slots()->GetRandomSlotWithProduct())
    {
        hand->PlaceProduct(*shelf);
        // With the product in hand, the next tick's `CheckNoneState` looks for a desk.
        SetNoneState();
    }
    else if (!StayPoint()->IsEmptyForCharacter(Character()))
    {
        if (const auto place = stand.StayPoints().GetRandomEmptyStayPoint(Character()))
            MoveToStayPoint(place);
        else
            SetNoneState();
    }
}

void MapObjectBuyerSpawner::OnUpdate()
{
    if (!Inited() || !delayChecker.Check())
        return;
    const auto desks = static_cast<float>(Map().GetMapObjects<MapObjectCashboxAbstract>().size());
    // No desks give a delay of 4 seconds, one gives 3, two give 2, and three or more give 1. It is
    // set even when there turns out to be no room.
    delayChecker.Delay = std::max(1.f, 4 - desks);
    if (!HasRoom())
        return;

    const MapObjectBase& customer =
        Map().AddNewObject(*Random::Pick(Game::BasePrefabs().BotCustomerPrefabs), nullptr, Position());
    // The new customer goes to the post-purchase machine first. If no place is found there, the
    // call changes nothing and the customer starts with a stand as usual.
    if (Map().PostPurchaseActionController().IsCustomerActionReady())
        customer.Get<BotComponentMover>()->MoveToToilet();
}

bool MapObjectBuyerSpawner::HasRoom() const
{
    int queuePlaces = 0;
    for (const auto& queue : Map().GetMapObjects<MapObjectQueue>())
        if (queue->IsOpen())
            queuePlaces += queue->StayPoints().Count() + 1;

    int standPlaces = 0;
    for (const auto& stand : Map().GetMapObjects<MapObjectStand>())
        standPlaces += stand->StayPoints().Count();

    // Open queues of 10 and 5 places count as 11 + 6 = 17; with 12 places at stands the limit is
    // 12, so a customer enters while at most 11 are present. Closed queues add nothing, and
    // without stands or open queues nobody enters.
    return std::ssize(Map().Buyers) < std::min(queuePlaces, standPlaces);
}

}
