#pragma once

#include "engine/base/OrderedMap.h"
#include "player/UserMapObject.h"
#include "player/UserMapUpgrades.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

struct ServerMapData;
struct ServerMaps;

/// The player's progress in one location. It lives as long as the player's profile.
class UserMap : public Lifetime
{
public:
    UserMap(const MapData& data, std::shared_ptr<ServerMapData> serverData);

    int Id() const { return data.Id; }
    const MapData& Data() const { return data; }

    /// The location's record in the stored profile. Do not keep it: a profile from the server replaces it.
    ServerMapData& ServerData() const { return *serverData; }
    UserMapUpgrades& Upgrades() { return upgrades; }
    const UserMapUpgrades& Upgrades() const { return upgrades; }

    /// Location 1 is "Map_2".
    std::string MapScenePath() const;

    /// Takes the upgrade levels of `record`, and the objects that are new.
    void Update(const ServerMapData& record);

    /// Moves over to a record that has replaced the stored one.
    void Rebind(std::shared_ptr<ServerMapData> record);

    const std::vector<std::shared_ptr<UserMapObject>>& MapObjects() const { return mapObjects; }
    UserMapObject* GetById(std::string_view id) const;
    std::vector<UserMapObject*> GetMapObjects(const Entity* entity) const;
    UserMapObject* GetStorageByProduct(const Item* product) const;

    /// What one product sells for here; 0 while its storage is not built.
    int GetProductPrice(const Item* product, bool isVip) const;

    /// The share of the objects that are built, from 0 to 1.
    float GetProgress() const;

    /// Every object is built, which opens the next door.
    bool IsCompleted() const;

    /// Every level that unlocks `level` has been reached here.
    bool IsEntityLevelUnlocked(const EntityLevel* level) const;

private:
    bool HasReached(const EntityLevel& level) const;

    const MapData& data;
    std::shared_ptr<ServerMapData> serverData;
    UserMapUpgrades upgrades;
    std::vector<std::shared_ptr<UserMapObject>> mapObjects;
};

/// All the player's locations: those of the first record that listed any.
class UserMaps
{
public:
    explicit UserMaps(std::shared_ptr<ServerMaps> maps);

    /// The record in the stored profile. Do not keep it: a profile from the server replaces it.
    ServerMaps& Data() const { return *data; }
    const OrderedMap<int, std::shared_ptr<UserMap>>& All() const { return all; }

    /// Null for an unknown location.
    UserMap* GetById(int id) const { return all.ValueOr(id).get(); }

    /// Every object of the location is built; false for an unknown location.
    bool MapCompleted(int id) const;
    bool MapUnlocked(int id) const { return MapCompleted(id - 1); }

    void Update(const ServerMaps& maps);

    /// Moves over to a record that has replaced the stored one; what that lacks is added to it, unbuilt.
    void Rebind(std::shared_ptr<ServerMaps> maps);

private:
    std::shared_ptr<ServerMaps> data;
    OrderedMap<int, std::shared_ptr<UserMap>> all;
};

}
