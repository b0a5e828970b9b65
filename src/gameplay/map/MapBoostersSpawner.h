#pragma once

#include "engine/scene/Component.h"
#include "gameplay/mapobjects/IBreakdownable.h"

#include <map>
#include <vector>

namespace tillwave
{

class BotComponentCleaner;
class BotComponentRepairStaff;
struct Item;
class MapBase;
class MapObjectBase;
class MapObjectBoost;
class Template;
struct RepairTrade;

/// A place where boosters and staff appear.
class SpawnPoint : public Component
{
public:
    /// What occupies it.
    Ref<MapObjectBase> MapObject;
};

/// Once a second: counts the running boosts down, puts out pickups, and calls in or sends away the hired help.
class MapBoostersSpawner : public Component
{
public:
    static void Describe(Fields<MapBoostersSpawner>& fields);

    void Init(MapBase& owner);

    const std::vector<Ref<SpawnPoint>>& SpawnPoints() const { return spawnPoints; }

    /// The general point nearest to the player that is not right beside them nor, with `checkMapObject`, occupied;
    /// failing that, any.
    Ref<SpawnPoint> GetNearestPoint(bool checkMapObject) const;

    /// Where the staff for that kind of machine appears and waits.
    Ref<SpawnPoint> StaffPoint(NavigationObjectType kind) const;

    /// The pickup or offer of that boost; empty when none is out.
    Ref<MapObjectBoost> OnMap(const Item& item) const;

    void SpawnBoost(const Item& item);
    void OnBoostDispose(const MapObjectBoost& boost, bool wasWindowOpened);

    const Ref<BotComponentCleaner>& Cleaner() const { return cleaner; }
    Ref<BotComponentRepairStaff> RepairStaff(NavigationObjectType kind) const;

private:
    struct Boost
    {
        const tillwave::Item* Item;
        int SpawnTimer;
    };

    void OnTimer();
    bool IsBoostAvailableToSpawn(const Item& item) const;
    bool HasVipRoom() const;
    Ref<MapObjectBoost> PlaceBoost(const Template& prefab, const Item& item, SpawnPoint& point);
    void CreatePremiumVisitor(const Item& item);
    void CheckCleaner();
    void CheckStaff(const RepairTrade& trade);
    Ref<BotComponentRepairStaff> SpawnStaff(const RepairTrade& trade, SpawnPoint& point);

    // Authored
    std::vector<Ref<SpawnPoint>> spawnPoints; ///< For pickups, porters and the cleaner.
    Ref<SpawnPoint> spawnPointPremiumVisitor;
    Ref<SpawnPoint> spawnPointPlumber; ///< These four also carry the `MapObjectStayPoint` where the staff waits.
    Ref<SpawnPoint> spawnPointRobot;
    Ref<SpawnPoint> spawnPointSnackEmployee;
    Ref<SpawnPoint> spawnPointClimateEmployee;

    MapBase* map = nullptr;
    std::vector<Boost> boosts;
    std::map<const Item*, Ref<MapObjectBoost>> boostsOnMap;
    Ref<BotComponentCleaner> cleaner;
    std::map<NavigationObjectType, Ref<BotComponentRepairStaff>> repairStaff;
};

}
