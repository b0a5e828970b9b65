/*
 * Wraps the stored records of locations and their map objects, and answers questions about prices,
 * progress and unlocked levels from them. `UserMaps` holds a `UserMap` for each location known to
 * the static data and passes updates on by id. `Update` takes in news from a record, while
 * `Rebind` moves the existing wrappers to another stored record without replacing them, so
 * pointers to them stay valid.
 */
#include "player/UserMap.h"

#include "core/Game.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/ServerMaps.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

bool IsBuilt(const std::shared_ptr<UserMapObject>& object)
{
    return object->Level() != nullptr;
}

}

UserMap::UserMap(const MapData& data, std::shared_ptr<ServerMapData> serverData)
    : data(data), serverData(std::move(serverData)), upgrades(data)
{
    // `this->` is needed because the parameter of the same name has been moved from and is null.
    Update(*this->serverData);
}

std::string UserMap::MapScenePath() const
{
    // Scene numbers start at 1, so id 0 gives "Map_1".
    return fmt::format("Map_{}", Id() + 1);
}

void UserMap::Update(const ServerMapData& record)
{
    upgrades.Update(record);
    // Adds wrappers only for ids not seen yet, and skips objects without an entity.
    for (const auto& [id, object] : record.Objects)
        if (object->Entity() && !GetById(object->Id()))
            mapObjects.push_back(std::make_shared<UserMapObject>(*this, object));
}

void UserMap::Rebind(std::shared_ptr<ServerMapData> record)
{
    serverData = std::move(record);
    // Clears what came from the old record before the new one is read.
    upgrades.Reset();
    upgrades.Update(*serverData);
    for (const std::shared_ptr<UserMapObject>& object : mapObjects)
    {
        // A reference into the record's own map: an object missing from the new record gets an
        // empty entry there, so later changes to it are kept in that record.
        std::shared_ptr<ServerMapObject>& stored = serverData->Objects[object->Id()];
        if (!stored)
            stored = std::make_shared<ServerMapObject>();
        stored->SetEntity(object->Entity());
        object->Rebind(stored);
    }
}

UserMapObject* UserMap::GetById(std::string_view id) const
{
    const auto found = std::ranges::find(mapObjects, id, &UserMapObject::Id);
    return found != mapObjects.end() ? found->get() : nullptr;
}

std::vector<UserMapObject*> UserMap::GetMapObjects(const Entity* entity) const
{
    std::vector<UserMapObject*> found;
    for (const std::shared_ptr<UserMapObject>& object : mapObjects)
        if (object->Entity() == entity)
            found.push_back(object.get());
    return found;
}

UserMapObject* UserMap::GetStorageByProduct(const Item* product) const
{
    const std::vector<UserMapObject*> storages = GetMapObjects(Game::Static().Entities.GetStorageByProduct(product));
    return storages.empty() ? nullptr : storages.front();
}

int UserMap::GetProductPrice(const Item* product, bool isVip) const
{
    const UserMapObject* storage = GetStorageByProduct(product);
    // The price is 0 while the storage is absent or not built.
    return storage && storage->Level() ? storage->Level()->GetProducedMoney(isVip) : 0;
}

float UserMap::GetProgress() const
{
    const auto built = std::ranges::count_if(mapObjects, IsBuilt);
    // The zero check also covers a location without objects, which would otherwise divide 0 by 0.
    // With 3 of 12 built the result is 0.25.
    return built == 0 ? 0 : static_cast<float>(built) / static_cast<float>(mapObjects.size());
}

bool UserMap::IsCompleted() const
{
    return std::ranges::all_of(mapObjects, IsBuilt);
}

// A level is locked while any level of this location that lists it in `UnlockEntities` has not
// been reached; one that nobody lists is open from the start.
bool UserMap::IsEntityLevelUnlocked(const EntityLevel* level) const
{
    for (const Entity* entity : Game::Static().Entities.All())
    {
        if (entity->LocationId != Id())
            continue;
        for (const EntityLevel& needed : entity->Levels)
            if (std::ranges::count(needed.UnlockEntities(), level) > 0 && !HasReached(needed))
                return false;
    }
    return true;
}

// One built object of the entity at this level or higher is enough.
bool UserMap::HasReached(const EntityLevel& level) const
{
    return std::ranges::any_of(mapObjects, [&](const std::shared_ptr<UserMapObject>& object) {
        return object->Entity() == level.Entity && IsBuilt(object) && object->Level()->Id >= level.Id;
    });
}

UserMaps::UserMaps(std::shared_ptr<ServerMaps> maps) : data(std::move(maps))
{
    for (const auto& [id, record] : data->Maps)
        if (const MapData* location = Game::Static().MapDatas[id])
            all[id] = std::make_shared<UserMap>(*location, record);
}

bool UserMaps::MapCompleted(int id) const
{
    const UserMap* map = GetById(id);
    return map && map->IsCompleted();
}

void UserMaps::Update(const ServerMaps& maps)
{
    for (const auto& [id, record] : maps.Maps)
        if (UserMap* map = GetById(id))
            map->Update(*record);
}

void UserMaps::Rebind(std::shared_ptr<ServerMaps> maps)
{
    data = std::move(maps);
    for (const auto& [id, map] : all)
    {
        // `UserMap::Rebind` dereferences its record, so a location absent from the new data first
        // gets an empty one, stored in that data.
        if (!data->Maps.contains(id))
            data->Maps[id] = std::make_shared<ServerMapData>(ServerMapData{.Id = id});
        map->Rebind(data->Maps[id]);
    }
}

}
