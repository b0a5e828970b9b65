/*
 * Holds goods in slots, moves them between slots and keeps the owner's saved record in step.
 * Changes of content go through SetProduct, which signals, stores the item id and updates a
 * character's hands. Hold builds on it by also bringing the piece to the slot, and GenerateProduct
 * and PlaceProduct build on Hold. The slot sets search and compact their slots, and the automatic
 * one adds slots on a layered grid.
 */
#include "gameplay/mapobjects/goods/MapObjectSlot.h"

#include "core/Game.h"
#include "core/assets/AssetsManager.h"
#include "engine/scene/Tweens.h"
#include "foundation/Collections.h"
#include "foundation/TweenUtils.h"
#include "gameplay/characters/CharacterBase.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/mapobjects/SkinAppliers.h"
#include "player/UserMap.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/ServerMaps.h"

#include <algorithm>
#include <ranges>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectSlot, MapObjectComponentSlots, MapObjectComponentSlotsAuto> registered;

using Slot = MapObjectComponentSlots::Slot;

/// How high a product hops for each unit that it travels, and at most.
constexpr float HOP_SHARE = 0.4f;
// Reached at 1.5 units: 0.4 * 1.5 = 0.6.
constexpr float MAX_HOP = 0.6f;

/// The height of the point that bends a throw.
constexpr float THROW_HEIGHT = 3;

bool IsFull(const Slot& slot)
{
    return static_cast<bool>(slot->Product());
}

bool IsEmpty(const Slot& slot)
{
    return !slot->Product();
}

// Takes the range by value, so a reversed view fits as well as a span. Null when no slot passes
// the test.
Slot FirstOf(auto slots, auto test)
{
    const auto found = std::ranges::find_if(slots, test);
    return found == slots.end() ? nullptr : *found;
}

std::vector<Slot> AllOf(std::span<const Slot> slots, bool (*test)(const Slot&))
{
    std::vector<Slot> found;
    std::ranges::copy_if(slots, std::back_inserter(found), test);
    return found;
}

void FollowSkin(MapObjectProduct& product, UserMapObject& storage)
{
    const auto applier = product.Get<ISkinApplier>();
    if (!applier || !storage.Level())
        return;
    // The signal reports only later changes, so the present skin is applied here first.
    applier->TryToSetSkin(storage.Level()->Id, storage.Data().Skin);
    storage.SkinChanged.Add(applier, [applier](int level, int skin) { applier->TryToSetSkin(level, skin); });
}

}

void MapObjectSlot::Describe(Fields<MapObjectSlot>& fields)
{
    fields.Add("applyToPlaceable", &MapObjectSlot::applyToPlaceable);
}

void MapObjectSlot::Init(int slotId, MapObjectBase& owner, MapObjectComponentSlots* set)
{
    id = slotId;
    mapObject = &owner;
    slots = set;
}

// Null for a slot without an owner or an owner without a record; such a slot works but saves
// nothing.
std::map<int, int>* MapObjectSlot::StoredSlots() const
{
    return mapObject && mapObject->UserMapObject() ? &mapObject->UserMapObject()->Data().Slots : nullptr;
}

void MapObjectSlot::SetProduct(Ref<MapObjectProduct> value)
{
    // Listeners run before the field changes, so they must go by the flag they are given: the slot
    // still has its old product. Handing in the same product again emits nothing.
    if (value.Get() != product.Get())
        StateChanged.Emit(static_cast<bool>(value));
    // A replaced piece is only let go of, not destroyed.
    product = std::move(value);

    if (std::map<int, int>* stored = StoredSlots())
        (*stored)[id] = product ? product->Item->Id : 0;
    if (auto* character = dynamic_cast<CharacterBase*>(mapObject); character && slots)
        character->ChangeHandsAnimation(slots->HasProductSlots());
}

Ref<MapObjectProduct> MapObjectSlot::TakeProduct()
{
    const Ref<MapObjectProduct> taken = product;
    SetProduct(nullptr);
    return taken;
}

void MapObjectSlot::UpdateByMapObject()
{
    const std::map<int, int>* stored = StoredSlots();
    if (const Item* item = stored ? Game::Static().Items.Get(Utils::GetValue(*stored, id), false) : nullptr)
        GenerateProduct(*item);
}

MapObjectProduct& MapObjectSlot::CreateProduct(const Item& item, int count, UserMapObject* storage)
{
    Ref made = AssetsManager::CreateSync<MapObjectProduct>(item.GetProductPath(), &GetObject());
    if (!made)
    {
        // Unseen goods still sell, and unseen money is still worth its count.
        Log::Error("No product template " + item.GetProductPath());
        made = Object::Create(item.ModelId, &GetObject()).Add<MapObjectProduct>();
    }
    made->Item = &item;
    made->Count = count;

    // Without a given storage, the map's storage for this item decides the skin. A slot without an
    // owner cannot look it up, so the piece keeps the look it was made with.
    if (!storage && mapObject)
        storage = mapObject->Map().UserMap().GetStorageByProduct(&item);
    if (storage)
        FollowSkin(*made, *storage);
    return *made;
}

MapObjectProduct& MapObjectSlot::GenerateProduct(const Item& item, int count, UserMapObject* storage)
{
    MapObjectProduct& made = CreateProduct(item, count, storage);
    Hold(made, 0);
    return made;
}

MapObjectProduct& MapObjectSlot::ThrowProduct(const Item& item, int count, const Object& origin, float time)
{
    // The slot holds the piece from the start, though it is still to fly. GenerateProduct snaps it
    // to the slot, so it can be put at the origin only afterwards.
    MapObjectProduct& made = GenerateProduct(item, count);
    made.GetObject().SetPosition(origin.Position());
    made.GetObject().SetRotation(origin.Rotation());
    MoveProductAnimation(made, time);
    return made;
}

Promise<> MapObjectSlot::MoveProductAnimation(MapObjectProduct& moved, float time, Object* target)
{
    if (time <= 0)
        return MoveProduct(moved, 0);

    // An earlier motion would go on pulling the piece elsewhere. This method only moves: which
    // slot holds the piece is up to the caller.
    moved.Motion.Kill();
    Object& piece = moved.GetObject();
    piece.SetParent(&GetObject());
    const Vec3 start = piece.Position();
    const Vec3 bend{start.x, THROW_HEIGHT, start.z};
    moved.Motion =
        Tween::Sequence(piece)
            .Append(Tweens::Spin(piece, Vec3(360), time))
            .Join(Tweens::Scale(piece, Vec3(1), time))
            .Join(TweenUtils::Bezier2TweenTransform(piece, start, bend, target ? *target : GetObject(), time));
    return moved.Motion.ToPromise();
}

Promise<> MapObjectSlot::PlaceProduct(MapObjectSlot& from, float time)
{
    // Held here before `from` lets go, so a reference to the piece remains throughout. `from` must
    // hold a product and must not be this slot, which would end up empty.
    const Promise<> arrived = Hold(*from.product, time);
    from.SetProduct(nullptr);
    return arrived;
}

Promise<> MapObjectSlot::Hold(MapObjectProduct& held, float time)
{
    SetProduct(held);
    const Promise<> arrived = MoveProduct(held, time);
    // Has to follow MoveProduct, which closes the product.
    if (applyToPlaceable)
        held.SetOnDisplay(true);
    return arrived;
}

Promise<> MapObjectSlot::MoveProduct(MapObjectProduct& moved, float time)
{
    moved.SetOnDisplay(false);
    moved.Motion.Kill();
    Object& piece = moved.GetObject();
    piece.SetParent(&GetObject());

    // Read after the change of parent, so it is the offset from this slot, which the pose shrinks
    // to zero. The hop is a parabola that peaks halfway: from (1, 0, 0) it is 0.4 high, and at t =
    // 0.5 the piece is at (0.5, 0.4, 0).
    const Vec3 position = piece.LocalPosition();
    const float hop = std::min(HOP_SHARE * glm::length(Vec2(position.x, position.z)), MAX_HOP);
    const auto pose = [&piece, position, hop, rotation = piece.LocalRotation(), scale = piece.LocalScale()](float t) {
        piece.SetLocalPosition(position * (1 - t) + UP * (4 * hop * t * (1 - t)));
        piece.SetLocalRotation(Mix(rotation, NO_ROTATION, t));
        piece.SetLocalScale(Mix(scale, Vec3(1), t));
    };
    if (time <= 0)
    {
        pose(1);
        return Promise<>::Resolved();
    }
    moved.Motion = Tween(piece, time, pose);
    return moved.Motion.ToPromise();
}

void MapObjectSlot::Absorb(MapObjectProduct& moved, float time)
{
    // The slot's own product is left alone: the piece only flies here and is destroyed on arrival.
    // Whoever held it must have let go of it already.
    MoveProduct(moved, time).Then(moved, [&moved] { moved.Dispose(); });
}

void MapObjectComponentSlots::Describe(Fields<MapObjectComponentSlots>& fields)
{
    fields.Add("slots", &MapObjectComponentSlots::slots);
}

void MapObjectComponentSlots::Init(MapObjectBase& owner)
{
    MapObjectComponentBase::Init(owner);
    const Object* parent = GetObject().Parent();
    // Ids are given before the null entries are erased, so they keep the authored positions under
    // which products are saved: of A, null, B the ids are 0 and 2, though B then moves to index 1.
    for (int index = 0; index < std::ssize(slots); ++index)
    {
        if (slots[index])
            slots[index]->Init(index, owner, this);
        else
            Log::Info((parent ? parent->Name() : Name()) + " got a null reference to slots;");
    }
    std::erase(slots, nullptr);
}

void MapObjectComponentSlots::UpdateSlotsByMapObject()
{
    for (const Slot& slot : slots)
        slot->UpdateByMapObject();
}

void MapObjectComponentSlots::DisposeProducts()
{
    // Goes past SetProduct, so nothing is signalled and the stored ids stay.
    for (const Slot& slot : slots)
        if (slot->Product())
            slot->Product()->Dispose();
}

int MapObjectComponentSlots::ProductSlotsCount() const
{
    return static_cast<int>(std::ranges::count_if(Active(), IsFull));
}

Slot MapObjectComponentSlots::GetFirstEmptySlot() const
{
    return FirstOf(Active(), IsEmpty);
}

Slot MapObjectComponentSlots::GetLastEmptySlot() const
{
    return FirstOf(Active() | std::views::reverse, IsEmpty);
}

std::vector<Slot> MapObjectComponentSlots::GetEmptySlots() const
{
    return AllOf(Active(), IsEmpty);
}

std::vector<Slot> MapObjectComponentSlots::GetProductSlots() const
{
    return AllOf(Active(), IsFull);
}

Slot MapObjectComponentSlots::GetLastSlotWithProduct(const Item* item) const
{
    return FirstOf(Active() | std::views::reverse,
                   [item](const Slot& slot) { return item ? slot->Holds(*item) : IsFull(slot); });
}

Slot MapObjectComponentSlots::GetRandomSlotWithProduct() const
{
    return Utils::RandomElement(GetProductSlots());
}

void MapObjectComponentSlots::SortSlots()
{
    // Closes the gaps and keeps the order: with A in slot 1 and B in slot 3, A goes to 0 and B to
    // 1. The full slots are listed beforehand, so the moves do not disturb the loop. `front` never
    // overtakes the slot in hand, and is either that slot, which must not be placed into itself,
    // or already empty.
    auto front = Active().begin();
    for (const Slot& slot : GetProductSlots())
    {
        if (*front != slot)
            (*front)->PlaceProduct(*slot);
        ++front;
    }
}

void MapObjectComponentSlotsAuto::Describe(Fields<MapObjectComponentSlotsAuto>& fields)
{
    fields.Inherit<MapObjectComponentSlots>();
    fields.Add("minPoint", &MapObjectComponentSlotsAuto::minPoint);
    fields.Add("maxPoint", &MapObjectComponentSlotsAuto::maxPoint);
    fields.Add("widthX", &MapObjectComponentSlotsAuto::widthX);
    fields.Add("widthZ", &MapObjectComponentSlotsAuto::widthZ);
    fields.Add("height", &MapObjectComponentSlotsAuto::height);
}

MapObjectSlot& MapObjectComponentSlotsAuto::AddSlot(int columns, int rows)
{
    const int index = static_cast<int>(slots.size());
    const auto [layer, cell] = std::div(index, columns * rows);
    // Cells fill along Z first, then X, then upwards. With 3 columns and 2 rows, index 9 is layer
    // 1, cell 3: column 3 / 2 = 1, row 3 % 2 = 1. Both divisions must stay in integers. Cell 0
    // lies on minPoint, and the last column and row end one step short of maxPoint.
    const Vec2 place = minPoint + (maxPoint - minPoint) / Vec2(columns, rows) * Vec2(cell / rows, cell % rows);

    Object& object = Object::Create("slot_" + std::to_string(index), &GetObject());
    object.SetLocalPosition({place.x, height * static_cast<float>(layer), place.y});
    return *slots.emplace_back(object.Add<MapObjectSlot>());
}

}
