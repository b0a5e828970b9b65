// The player's progress in the locations, as the profile stores it.
#pragma once

#include "engine/base/Fields.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tillwave
{

struct Entity;
struct EntityLevel;
struct Item;

struct ServerMapObject
{
    int EntityId = 0;
    /// From 1; 0 while the object is not bought.
    int LevelId = 0;
    /// What lies on the object's pile.
    int Money = 0;
    /// Paid towards the next level.
    int BuyMoney = 0;
    int Skin = 0;
    /// Slot to item id, 0 for an empty slot.
    std::map<int, int> Slots;
    /// What lies on the bonus pile of a foyer desk; none until the bonus has been granted.
    std::optional<int> Bonus;

    /// Null, and logged, for an id that the static data lack.
    const tillwave::Entity* Entity() const;
    void SetEntity(const tillwave::Entity* entity);
    /// Null while not bought.
    const EntityLevel* Level() const;
    void SetLevel(const EntityLevel* level);
    /// Null at the last level.
    const EntityLevel* NextLevel() const;
    /// The entity's model id.
    std::string Id() const;

    static void Describe(Fields<ServerMapObject>& fields);
};

struct ServerMapData
{
    /// Upgrade type to upgrade id to the number of steps bought.
    using UpgradeTable = std::map<std::string, std::map<std::string, int>>;

    int Id = 0;
    /// By model id; never null.
    OrderedMap<std::string, std::shared_ptr<ServerMapObject>> Objects;
    UpgradeTable Upgrades;
    /// Booster item id to the seconds left.
    OrderedMap<int, int> BoostTimers;
    int BoostMoneyIndex = 0;
    int BoostPremiumVisitorIndex = 0;

    void StartBoostUse(const Item& item);
    /// Counts a running timer down by one second.
    void OnBoostTimer(const Item& boost);
    int GetBoostTimeLeft(const Item& item) const;

    static void Describe(Fields<ServerMapData>& fields);
};

struct ServerMaps
{
    std::optional<int> Current;
    /// By location id; never null.
    OrderedMap<int, std::shared_ptr<ServerMapData>> Maps;
    OrderedMap<int, bool> Completed;

    // A location without a record reads as 0 and stores nothing.
    int GetBoostMoneyIndex(int mapId) const;
    void SetBoostMoneyIndex(int mapId, int index);
    int GetBoostPremiumVisitorIndex(int mapId) const;
    void SetBoostPremiumVisitorIndex(int mapId, int index);

    bool MapIsCompleted(int mapId) const { return Completed.contains(mapId); }
    void CompleteMap(int mapId) { Completed[mapId] = true; }

    static void Describe(Fields<ServerMaps>& fields);
};

}
