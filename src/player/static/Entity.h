#pragma once

#include "player/static/StaticCollection.h"
#include "service/serverobjects/ItemCount.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

struct Entity;
struct MapData;

namespace EntityType
{

inline constexpr std::string_view STORAGE = "Storage";

}

/// One look that the player can choose for a level, with what it earns and what it costs.
struct ItemSkin
{
    /// Earned by one product, at a plain desk and at the VIP desk.
    ItemCount ProductMoney;
    ItemCount ProductMoneyVip;

    /// The ad point that unlocks it, or 0.
    int AdvertisingId = 0;
    std::optional<ItemCount> GemsUnlock;

    /// A bonus in percent.
    int Value = 0;

    static void Describe(Fields<ItemSkin>& fields);
};

struct EntityLevel
{
    struct EntityUnlockData
    {
        int Id = 0;
        int Level = 0;

        static void Describe(Fields<EntityUnlockData>& fields);
    };

    /// Counted from 1.
    int Id = 0;
    const tillwave::Entity* Entity = nullptr;

    /// What it costs to reach this level; none when it is free.
    std::optional<ItemCount> Price;
    std::optional<ItemCount> ProductMoney;
    std::optional<ItemCount> ProductMoneyVip;
    std::vector<ItemSkin> Skins;
    std::vector<EntityUnlockData> Unlocks;

    /// The levels that need this one, with null in place of one that does not exist.
    const std::vector<const EntityLevel*>& UnlockEntities() const;

    bool HasSkins() const { return !Skins.empty(); }

    /// `index` counts from 1 and is kept within the skins; null when there are none.
    const ItemSkin* TryGetSkin(int index) const;
    const ItemSkin* GetDefaultSkin() const;

    /// What one product sells for. The level's number picks the skin, not the player's choice: the content gives the
    /// skins of one level one price.
    int GetProducedMoney(bool isVip) const;

    static void Describe(Fields<EntityLevel>& fields);

private:
    mutable std::optional<std::vector<const EntityLevel*>> unlockEntities;
};

/// A kind of object that can be built and upgraded on a map. Its levels point back at it, so it is never copied.
struct Entity : StaticCollectionItemCode
{
    std::vector<EntityLevel> Levels;
    int LocationId = 0;
    std::vector<int> ProductIds;
    std::string Type;

    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    const tillwave::MapData* MapData() const;
    const std::vector<const Item*>& Products() const;
    bool ContainsProduct(const Item* product) const;

    const EntityLevel* GetLevelById(int id) const;

    /// Level 1 after null, and null after the last.
    const EntityLevel* GetNextLevel(const EntityLevel* currentLevel) const;

    static void Describe(Fields<Entity>& fields);

private:
    mutable std::vector<const Item*> products;
};

class Entities : public StaticCollectionCode<Entity>
{
public:
    using StaticCollectionCode::StaticCollectionCode;

    std::vector<const Entity*> GetByType(std::string_view type) const;

    /// Searches all locations, so no two of them may share a product.
    const Entity* GetStorageByProduct(const Item* product) const;
};

}
