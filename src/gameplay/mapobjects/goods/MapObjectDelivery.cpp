/*
 * Flies a copter that restocks storages at random. OnUpdate starts a flight when none is pending,
 * a storage has room and the delay is over; the flight's animation events then switch isWorking,
 * and while it is on, OnUpdate calls Drop at short intervals. Each drop picks its storage afresh,
 * so one that fills up during a flight is passed over.
 */
#include "gameplay/mapobjects/goods/MapObjectDelivery.h"

#include "foundation/Utils.h"
#include "foundation/animation/AbstractAnimationController.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/mapobjects/SkinAppliers.h"
#include "gameplay/mapobjects/goods/MapObjectStock.h"
#include "player/UserMapObject.h"
#include "service/serverobjects/ServerMaps.h"

#include <algorithm>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectDelivery> registered;

bool HasRoom(const Ref<MapObjectStorage>& storage)
{
    return storage->IsBought() && storage->Slots()->HasEmptySlots();
}

}

void MapObjectDelivery::Describe(Fields<MapObjectDelivery>& fields)
{
    fields.Inherit<MapObjectBase>();
    fields.Add("slot", &MapObjectDelivery::slot);
    fields.Add("copterModel", &MapObjectDelivery::copterModel);
}

void MapObjectDelivery::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    MapObjectBase::Init(data, owner);
    slot->Init(0, *this, nullptr);
    if (!data)
        Log::Error("No user data for a copter!");
    else if (copterModel)
        copterModel->TryToSetSkin(0, data->Data().Skin);

    // By then the storages are listed too.
    Utils::NextFrame().Then(this, [this] { storages = Map().GetMapObjects<MapObjectStorage>(Inactive::Include); });
}

bool MapObjectDelivery::IsSomeEmptyStorage() const
{
    // False until the storages are listed in the frame after Init, so no flight starts before
    // that. Unbought storages are listed too and count once they are bought.
    return std::ranges::any_of(storages, HasRoom);
}

void MapObjectDelivery::OnUpdate()
{
    if (!(flight && flight->IsPending()) && IsSomeEmptyStorage() && onDelayChecker.Check())
        flight = AnimationController()->Play("on");
    if (isWorking && workDelayChecker.Check())
        Drop();
}

void MapObjectDelivery::OnAnimationEvent(const std::string& name)
{
    if (name != "WorkStart" && name != "WorkEnd")
        return;
    isWorking = name == "WorkStart";

    // Each flight waits for the one before to end and for the start delay, counted from the work start before and
    // shortened by the skin's factor; the flight itself keeps its authored pace.
    if (isWorking)
    {
        // A factor of 2 gives a wait of 2 / 2 = 1 second, a factor of 4 half a second.
        onDelayChecker = TimeDelayChecker(START_DELAY / SkinFactor());
        onDelayChecker.Restart();
    }
}

void MapObjectDelivery::Drop()
{
    std::vector<Ref<MapObjectStorage>> open;
    std::ranges::copy_if(storages, std::back_inserter(open), HasRoom);
    const Ref<MapObjectStorage> storage = Utils::RandomElement(open);
    if (!storage || !storage->Product())
        return;

    // The storage's record goes along so that the goods take on its skin. They are only briefly in
    // the copter's slot: PlaceProduct clears it at once, ready for the next drop.
    tillwave::UserMapObject* data = storage->UserMapObject();
    const Ref<MapObjectSlot> place = Utils::RandomElement(storage->Slots()->GetEmptySlots());
    slot->GenerateProduct(*Random::Pick(data->Entity()->Products()), 1, data);
    place->PlaceProduct(*slot);
}

}
