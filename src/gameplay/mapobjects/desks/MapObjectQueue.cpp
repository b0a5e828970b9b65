/*
 * Keeps the desks that share one line of customers and picks a place where the next one can be
 * served. Desks join through AddTarget during their own Init; bought state, room and occupancy are
 * tested anew on every call, so nothing here goes stale.
 */
#include "gameplay/mapobjects/desks/MapObjectQueue.h"

#include "foundation/Collections.h"
#include "gameplay/mapobjects/desks/MapObjectWithCashAbstract.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectQueue> registered;

}

void MapObjectQueue::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    stayPoints = GetObject().GetOrAdd<MapObjectComponentStayPoints>();
    MapObjectBase::Init(data, owner);
}

Ref<MapObjectWithCashAbstract> MapObjectQueue::FirstTarget() const
{
    return targets.empty() ? nullptr : targets.front();
}

void MapObjectQueue::AddTarget(MapObjectWithCashAbstract& target)
{
    // A desk that is initialised again must not be listed twice, which would double its chance in
    // the random pick.
    Utils::AddOnce(targets, Ref(target));
}

bool MapObjectQueue::IsOpen() const
{
    return std::ranges::any_of(targets, [](const auto& target) { return target->IsBought(); });
}

Ref<MapObjectStayPoint> MapObjectQueue::GetFirstAvailableTargetStayPoint(const CharacterBase& character) const
{
    std::vector<Ref<MapObjectStayPoint>> places;
    for (const auto& target : targets)
        if (target->IsBought() && target->HasRoom() && target->ServeCustomerStayPoint().IsFreeFor(character))
            places.emplace_back(target->ServeCustomerStayPoint());
    return Utils::RandomElement(places);
}

}
