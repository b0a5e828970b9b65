#pragma once

#include "engine/async/Signal.h"
#include "gameplay/mapobjects/MapObjectBase.h"
#include "gameplay/mapobjects/goods/MapObjectProduct.h"

#include <limits>
#include <map>
#include <span>
#include <vector>

namespace tillwave
{

class MapObjectComponentSlots;

/// The place of one product. Goods move by being handed from slot to slot.
class MapObjectSlot : public Component
{
public:
    /// Seconds that goods take from one slot to another.
    static constexpr float HAND_OVER_TIME = 0.3f;

    static void Describe(Fields<MapObjectSlot>& fields);

    /// `id` is its key in the owner's stored record; `set` may be null.
    void Init(int id, MapObjectBase& owner, MapObjectComponentSlots* set);

    /// Whether it is a display place.
    bool PlaceableContent() const { return applyToPlaceable; }

    const Ref<MapObjectProduct>& Product() const { return product; }
    bool Holds(const Item& item) const { return product && product->Item == &item; }

    /// Only keeps the books: the product stays where it is.
    void SetProduct(Ref<MapObjectProduct> value);

    /// Empties the slot and gives what it held.
    Ref<MapObjectProduct> TakeProduct();

    /// Brings back the product that the owner's record names.
    void UpdateByMapObject();

    /// Makes a product here, in the look of `storage` or else of the storage that supplies it on this location.
    MapObjectProduct& GenerateProduct(const Item& item, int count = 1, tillwave::UserMapObject* storage = nullptr);

    /// Makes a product that flies here from `origin` in an arc.
    MapObjectProduct& ThrowProduct(const Item& item, int count, const Object& origin, float time);

    /// Takes the product of another slot.
    Promise<> PlaceProduct(MapObjectSlot& from, float time = HAND_OVER_TIME);

    /// Moves a product here without holding it.
    Promise<> MoveProduct(MapObjectProduct& moved, float time);

    /// The same in a spinning arc, which ends at `target` if there is one.
    Promise<> MoveProductAnimation(MapObjectProduct& moved, float time, Object* target = nullptr);

    /// Moves a product here and destroys it on arrival.
    void Absorb(MapObjectProduct& moved, float time);

    /// Whether a product has come or gone; raised before the slot changes.
    Signal<bool> StateChanged;

private:
    std::map<int, int>* StoredSlots() const;
    Promise<> Hold(MapObjectProduct& held, float time);
    MapObjectProduct& CreateProduct(const Item& item, int count, tillwave::UserMapObject* storage);

    // Authored
    bool applyToPlaceable = false; ///< Products open here.

    Ref<MapObjectProduct> product;
    int id = 0;
    MapObjectBase* mapObject = nullptr;
    MapObjectComponentSlots* slots = nullptr;
};

/// An object's slots in order. Queries see only the leading, active ones, and give an empty reference when none fits.
class MapObjectComponentSlots : public MapObjectComponentBase
{
public:
    using Slot = Ref<MapObjectSlot>;

    static void Describe(Fields<MapObjectComponentSlots>& fields);

    void Init(MapObjectBase& owner) override;

    const std::vector<Slot>& All() const { return slots; }
    std::span<const Slot> Active() const { return std::span(slots).first(std::min(activeCount, slots.size())); }
    void SetActiveSlotsCount(int count) { activeCount = static_cast<std::size_t>(std::max(count, 0)); }
    void GetSlotsInChildren() { slots = GetAllInChildren<MapObjectSlot>(); }

    void UpdateSlotsByMapObject();

    /// Destroys the products and leaves the stored record as it is.
    void DisposeProducts();

    bool HasEmptySlots() const { return static_cast<bool>(GetFirstEmptySlot()); }
    bool HasProductSlots() const { return static_cast<bool>(GetLastSlotWithProduct()); }
    int ProductSlotsCount() const;

    Slot GetFirstEmptySlot() const;
    Slot GetLastEmptySlot() const;
    std::vector<Slot> GetEmptySlots() const;
    std::vector<Slot> GetProductSlots() const;

    /// With any product when `item` is null.
    Slot GetLastSlotWithProduct(const Item* item = nullptr) const;
    Slot GetRandomSlotWithProduct() const;

    /// Packs the products towards the front, in their order.
    void SortSlots();

protected:
    // Authored
    std::vector<Slot> slots;

private:
    std::size_t activeCount = std::numeric_limits<std::size_t>::max();
};

/// Slots that are made on demand, layer upon layer of a grid.
class MapObjectComponentSlotsAuto : public MapObjectComponentSlots
{
public:
    static constexpr Vec2 MIN_POINT{-0.5f, -0.7f};
    static constexpr Vec2 MAX_POINT{0.5f, 0.7f};

    static void Describe(Fields<MapObjectComponentSlotsAuto>& fields);

    MapObjectSlot& AddSlot() { return AddSlot(widthX, widthZ); }
    MapObjectSlot& AddSlot(int columns, int rows);

private:
    // Authored
    Vec2 minPoint = MIN_POINT; ///< The grid's corners, in X and Z.
    Vec2 maxPoint = MAX_POINT;
    int widthX = 4;
    int widthZ = 3;
    float height = 0.1f; ///< Of one layer.
};

}
