/*
 * Resolves the ids stored for map objects to static data, runs the boost timers and gives access
 * to the boost indexes of each location. An object stores ids, not pointers: Entity looks its
 * entity up on each call, and Level, NextLevel and Id go through it and pass a missing entity on
 * as null or an empty string. The Describe functions bind the records to their JSON keys.
 */
#include "service/serverobjects/ServerMaps.h"

#include "core/Game.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/NullWhenEmpty.h"

#include <algorithm>

namespace tillwave
{

const Entity* ServerMapObject::Entity() const
{
    return Game::Static().Entities.Get(EntityId);
}

void ServerMapObject::SetEntity(const tillwave::Entity* entity)
{
    EntityId = entity ? entity->Id : 0;
}

const EntityLevel* ServerMapObject::Level() const
{
    // The level is tested first, so an object that is not bought yields null without a lookup of
    // its entity.
    const tillwave::Entity* entity = LevelId > 0 ? Entity() : nullptr;
    return entity ? entity->GetLevelById(LevelId) : nullptr;
}

void ServerMapObject::SetLevel(const EntityLevel* level)
{
    LevelId = level ? level->Id : 0;
}

const EntityLevel* ServerMapObject::NextLevel() const
{
    const tillwave::Entity* entity = Entity();
    // While nothing is bought, Level() is null and is handed to GetNextLevel as it is.
    return entity ? entity->GetNextLevel(Level()) : nullptr;
}

std::string ServerMapObject::Id() const
{
    const tillwave::Entity* entity = Entity();
    return entity ? entity->ModelId : std::string();
}

void ServerMapObject::Describe(Fields<ServerMapObject>& fields)
{
    fields.Add("eid", &ServerMapObject::EntityId);
    fields.Add("l", &ServerMapObject::LevelId);
    fields.Add("m", &ServerMapObject::Money);
    fields.Add("bm", &ServerMapObject::BuyMoney);
    fields.Add("skin", &ServerMapObject::Skin);
    fields.Add("slots", &ServerMapObject::Slots, Write::Always);
    fields.Add("bonus", &ServerMapObject::Bonus);
}

void ServerMapData::StartBoostUse(const Item& item)
{
    // Sets the time and does not add to it: a boost started again with 20 seconds left runs for
    // item.Value, not for 20 more.
    BoostTimers[item.Id] = item.Value;
}

void ServerMapData::OnBoostTimer(const Item& boost)
{
    // Find creates no entry for a boost that was never started. The step below holds at zero: 5
    // becomes 4, 1 becomes 0 and 0 stays 0, with the entry kept.
    if (int* left = BoostTimers.Find(boost.Id))
        *left = std::max(*left, 1) - 1;
}

int ServerMapData::GetBoostTimeLeft(const Item& item) const
{
    return BoostTimers.ValueOr(item.Id);
}

void ServerMapData::Describe(Fields<ServerMapData>& fields)
{
    fields.Add("id", &ServerMapData::Id, Write::Always);
    // Null records are dropped on reading, which keeps the promise that Objects holds none.
    // WithoutNulls derives from NullWhenEmpty, so an empty map is still written as null.
    fields.Add<WithoutNulls>("objects", &ServerMapData::Objects, Write::Always);
    fields.Add<NullWhenEmpty>("upgrades", &ServerMapData::Upgrades, Write::Always);
    fields.Add<NullWhenEmpty>("boost_timers", &ServerMapData::BoostTimers, Write::Always);
    fields.Add("boost_money_index", &ServerMapData::BoostMoneyIndex, Write::Always);
    fields.Add("boost_premium_visitor_index", &ServerMapData::BoostPremiumVisitorIndex, Write::Always);
}

int ServerMaps::GetBoostMoneyIndex(int mapId) const
{
    const auto map = Maps.ValueOr(mapId);
    return map ? map->BoostMoneyIndex : 0;
}

void ServerMaps::SetBoostMoneyIndex(int mapId, int index)
{
    // The pointer is a copy but shares the record, so the assignment reaches the stored location.
    if (const auto map = Maps.ValueOr(mapId))
        map->BoostMoneyIndex = index;
}

int ServerMaps::GetBoostPremiumVisitorIndex(int mapId) const
{
    const auto map = Maps.ValueOr(mapId);
    return map ? map->BoostPremiumVisitorIndex : 0;
}

void ServerMaps::SetBoostPremiumVisitorIndex(int mapId, int index)
{
    if (const auto map = Maps.ValueOr(mapId))
        map->BoostPremiumVisitorIndex = index;
}

void ServerMaps::Describe(Fields<ServerMaps>& fields)
{
    fields.Add("current", &ServerMaps::Current);
    fields.Add<WithoutNulls>("maps", &ServerMaps::Maps);
    fields.Add("completed_maps", &ServerMaps::Completed, Write::Always);
}

}
