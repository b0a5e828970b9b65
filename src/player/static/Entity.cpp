/*
 * Binds the entity, level and skin records to the keys of the static tables, and answers lookups
 * on them once the tables are loaded. Reading numbers the levels of an entity and points them back
 * at it, and the level and skin lookups rest on that numbering. Links to other tables are kept as
 * ids and resolved through `Game::Static()` on first use, then cached in mutable members, so the
 * static data must be in place before they are asked for.
 */
#include "player/static/Entity.h"

#include "core/Game.h"
#include "foundation/GameLogger.h"
#include "player/static/StaticData.h"

#include <algorithm>

namespace tillwave
{

void ItemSkin::Describe(Fields<ItemSkin>& fields)
{
    fields.Add("price", &ItemSkin::ProductMoney);
    fields.Add("price_vip", &ItemSkin::ProductMoneyVip);
    fields.Add("advert_id", &ItemSkin::AdvertisingId);
    fields.Add("in_items", &ItemSkin::GemsUnlock);
    fields.Add("value", &ItemSkin::Value);
}

void EntityLevel::EntityUnlockData::Describe(Fields<EntityUnlockData>& fields)
{
    fields.Add("Id", &EntityUnlockData::Id);
    fields.Add("Level", &EntityUnlockData::Level);
}

const std::vector<const EntityLevel*>& EntityLevel::UnlockEntities() const
{
    // The optional tells "not resolved yet" from "resolved, and empty". The result runs parallel
    // to `Unlocks`: a missing entity or level still takes its place as null, so callers must check
    // each element.
    if (!unlockEntities)
    {
        unlockEntities.emplace();
        for (const EntityUnlockData& unlock : Unlocks)
        {
            const tillwave::Entity* entity = Game::Static().Entities[unlock.Id];
            unlockEntities->push_back(entity ? entity->GetLevelById(unlock.Level) : nullptr);
        }
    }
    return *unlockEntities;
}

const ItemSkin* EntityLevel::TryGetSkin(int index) const
{
    // Clamping comes before the step to a 0-based index: with 3 skins, index 0 gives `Skins[0]`
    // and index 5 gives `Skins[2]`.
    return HasSkins() ? &Skins[std::clamp(index, 1, static_cast<int>(Skins.size())) - 1] : nullptr;
}

const ItemSkin* EntityLevel::GetDefaultSkin() const
{
    if (!HasSkins())
        GameLogger::Error("Could not get skins for: " + Entity->ModelId);
    return TryGetSkin(1);
}

int EntityLevel::GetProducedMoney(bool isVip) const
{
    // A level without skins goes through `GetDefaultSkin` so that the gap is logged; that returns
    // null, and the income is then 0.
    const ItemSkin* skin = HasSkins() ? TryGetSkin(Id) : GetDefaultSkin();
    if (!skin)
        return 0;
    return (isVip ? skin->ProductMoneyVip : skin->ProductMoney).Count;
}

void EntityLevel::Describe(Fields<EntityLevel>& fields)
{
    fields.Add("upgrade", &EntityLevel::Price);
    // Here "price" is what a product sells for, while the cost of the level itself is under
    // "upgrade".
    fields.Add("price", &EntityLevel::ProductMoney);
    fields.Add("price_vip", &EntityLevel::ProductMoneyVip);
    fields.Add("skins", &EntityLevel::Skins);
    fields.Add("unlock", &EntityLevel::Unlocks);
}

const MapData* Entity::MapData() const
{
    return Game::Static().MapDatas[LocationId];
}

const std::vector<const Item*>& Entity::Products() const
{
    if (products.empty())
    {
        for (const int id : ProductIds)
            products.push_back(Game::Static().Items[id]);
    }
    return products;
}

bool Entity::ContainsProduct(const Item* product) const
{
    // Items are matched by address. Both calls return the same cached vector, so the two iterators
    // can be compared.
    return std::ranges::find(Products(), product) != Products().end();
}

const EntityLevel* Entity::GetLevelById(int id) const
{
    return id >= 1 && id <= std::ssize(Levels) ? &Levels[id - 1] : nullptr;
}

const EntityLevel* Entity::GetNextLevel(const EntityLevel* currentLevel) const
{
    // With 3 levels, null gives level 1, level 2 gives level 3, and level 3 asks for id 4, which
    // is out of range and gives null.
    return GetLevelById(currentLevel ? currentLevel->Id + 1 : 1);
}

void Entity::Describe(Fields<Entity>& fields)
{
    fields.Inherit<StaticCollectionItemCode>();
    fields.Add("levels", &Entity::Levels);
    fields.Add("location", &Entity::LocationId);
    fields.Add("items", &Entity::ProductIds);
    fields.Add("type", &Entity::Type);
    // Ids come from the position in the list, which keeps `Levels[id - 1]` true for
    // `GetLevelById`. The back pointer holds only while the entity stays at this address.
    fields.AfterRead([](Entity& entity) {
        for (int id = 1; EntityLevel & level : entity.Levels)
        {
            level.Id = id++;
            level.Entity = &entity;
        }
    });
}

std::vector<const Entity*> Entities::GetByType(std::string_view type) const
{
    return Where([&](const Entity& entity) { return entity.Type == type; });
}

const Entity* Entities::GetStorageByProduct(const Item* product) const
{
    // The type is tested first, so the products of other kinds of entity are not resolved here.
    return First(
        [&](const Entity& entity) { return entity.Type == EntityType::STORAGE && entity.ContainsProduct(product); });
}

}
