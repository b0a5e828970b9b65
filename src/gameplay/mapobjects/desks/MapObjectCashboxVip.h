#pragma once

#include "gameplay/mapobjects/IBreakdownable.h"
#include "gameplay/mapobjects/WorkLoader.h"
#include "gameplay/mapobjects/desks/MapObjectCashbox.h"

namespace tillwave
{

class MapObjectComponentStayPoints;

/// The VIP room: it needs no staff and pays well, but every guest leaves trash, and a room full of it takes nobody.
/// The player collects trash by standing in its trigger zone.
class MapObjectCashboxVip final : public MapObjectCashboxAbstract, public IBreakdownable
{
public:
    MapObjectCashboxVip() : IBreakdownable(NavigationObjectType::Trash) {}

    static void Describe(Fields<MapObjectCashboxVip>& fields);

    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    bool IsAvailableForProduct(const MapObjectProduct& product) const override;
    bool IsWorking() const override { return HasRoom(); }
    bool HasRoom() const override { return static_cast<bool>(EmptyProductSlot()); }

    Ref<MapObjectSlot> EmptyProductSlot() const { return FindPlace(false); }
    Ref<MapObjectSlot> TrashProductSlot() const { return FindPlace(true); }
    bool HasAreTrash() const { return static_cast<bool>(TrashProductSlot()); }

    MapObjectComponentStayPoints& CleanerStayPoints() const { return *cleanerStayPoints; }

    /// One frame of the cleaner's work, at the end of which the trash goes into `hand`.
    void CleanInto(MapObjectSlot& hand);

    float TrashLoaderProgress() const { return loader.Progress(); }
    void ResetTrashProgress() { loader.Reset(); }

    /// Ends the collecting that is under way.
    void OnCollectTrash();

    /// All places hold trash.
    bool CashBoxBusy() const { return cashboxBusy; }
    Signal<bool> BusyStateChanged;

private:
    void ServeCustomer(BotComponentCustomer& customer, MapObjectSlot& hand) override;
    void OnPlayerCollideStay(Player& player) override;
    void OnPlayerCollideExit(Player& player) override;

    Ref<MapObjectSlot> FindPlace(bool taken) const;
    void HandOverWhenDone(MapObjectSlot& hand);
    void OnTrashCreated();
    void CheckForBusyState();

    // Authored
    Ref<MapObjectSlot> additionalSlot; ///< A second place for trash beside the product slot, while it is active.
    Ref<MapObjectComponentStayPoints> cleanerStayPoints;
    WorkLoader loader; ///< The animated object with a float "load".

    bool cashboxBusy = false;
};

/// Shows objects while a VIP room is full of trash.
class TrashStandController : public Component
{
public:
    static void Describe(Fields<TrashStandController>& fields);

private:
    void OnEnabled() override;
    void OnDisabled() override { busyChanges.Dispose(); }

    void ShowStands(bool shown);

    // Authored
    Ref<MapObjectCashboxVip> vip;
    std::vector<Ref<Object>> vipStands;

    Subscription busyChanges;
};

/// Scales objects, such as curtains, while a bot is in its trigger zone.
class VipRoomTrigger : public Component
{
public:
    static void Describe(Fields<VipRoomTrigger>& fields);

private:
    void OnTriggerEnter(Object& other) override;
    void OnTriggerExit(Object& other) override;
    void OnFixedUpdate() override;

    // Authored
    std::vector<Ref<Object>> affectedObjects;
    Vec3 openState{1};   ///< Their scale while the room is empty.
    Vec3 closedState{1}; ///< And while it is occupied.

    std::vector<Ref<Object>> characters;
    bool affected = false;
};

}
