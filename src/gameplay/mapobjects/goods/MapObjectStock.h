#pragma once

#include "gameplay/mapobjects/MapObjectStayPoint.h"
#include "gameplay/mapobjects/TimeDelayChecker.h"
#include "gameplay/mapobjects/goods/MapObjectSlot.h"

namespace tillwave
{

/// Something that goods are taken from or put on. Its own object carries the stay points.
class MapObjectStock : public MapObjectBase
{
public:
    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    /// Empty for a stand that is not bought.
    const Ref<MapObjectComponentSlots>& Slots() const { return slots; }
    MapObjectComponentStayPoints& StayPoints() const { return *stayPoints; }

    /// The first product of its entity; null when it has none.
    const Item* Product() const;
    bool ContainsProduct(const Item* item) const;

protected:
    /// The buzz and sound of the player moving a product.
    static void PlayHandOver();

    Ref<MapObjectComponentSlots> slots;
    TimeDelayChecker playerDelayChecker{0.1f};

private:
    Ref<MapObjectComponentStayPoints> stayPoints;
};

/// Where customers find goods. It shows the level of the storage that supplies it, and each level content has a slot
/// set of its own.
class MapObjectStand final : public MapObjectStock
{
public:
    void UpdateContentByLevel(int level) override;

private:
    void OnPlayerCollideStay(Player& player) override;
};

/// Where the copter leaves goods. Its own object carries the slot set.
class MapObjectStorage final : public MapObjectStock
{
public:
    void Init(tillwave::UserMapObject* data, MapBase& owner) override;
    void UpdateContentByLevel(int level) override;

private:
    void OnPlayerCollideStay(Player& player) override;
};

/// Swallows whatever is carried into its zone. Its own object carries a slot set.
class MapObjectTrashCan final : public MapObjectStock
{
public:
    void Init(tillwave::UserMapObject* data, MapBase& owner) override;

    /// Sinks the product of that slot.
    void Swallow(MapObjectSlot& from);

private:
    void OnPlayerCollideStay(Player& player) override;
    void OnPlayerThrewTrash();
};

}
