/*
 * Shows money as pieces and pays it out to a player who touches them. A pile splits an amount into
 * pieces and mirrors its total, through StoredTotal, into a desk's record; each contact takes
 * pieces from its end, lowers that total and credits the player. ThrowingMoney instead scatters
 * loose pieces, each on an object of its own where an IssuerProduct waits for the player. Both
 * ways end in Collect.
 */
#include "gameplay/mapobjects/goods/MapObjectMoneyContainer.h"

#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/TutorController.h"
#include "platform/device/Device.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/UserSettings.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/ServerMaps.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tillwave
{

namespace
{

const RegisterComponents<MapObjectMoneyContainer, ThrowingMoney> registered;

constexpr int SMALLEST_FULL_PIECE = 5;
constexpr float THROW_TIME = 1;

/// Credits the piece before it flies: a save or a change of location during the flight would lose it otherwise.
void Collect(MapObjectProduct& piece, const Player& player)
{
    constexpr float FLIGHT_TIME = 0.05f;
    Game::Sound().MoneyMove();
    MapBase::Buy(*piece.Item, piece.Count);
    player.Slots()->All().front()->Absorb(piece, FLIGHT_TIME);
}

Vec3 InsideUnitSphere()
{
    // Starts outside the sphere, at a length of about 1.73, so the loop draws at least once.
    // Points of the cube that miss the sphere are drawn again, which keeps the spread even.
    Vec3 point(1);
    while (glm::length(point) > 1)
        point = {Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
    return point;
}

}

void MapObjectMoneyContainer::Describe(Fields<MapObjectMoneyContainer>& fields)
{
    fields.Inherit<MapObjectBase>();
    fields.Add("slots", &MapObjectMoneyContainer::slots);
    fields.Add("maxCount", &MapObjectMoneyContainer::maxCount);
}

void MapObjectMoneyContainer::Init(tillwave::UserMapObject* data, MapBase& owner)
{
    MapObjectBase::Init(data, owner);

    const Vec2 area = MapObjectComponentSlotsAuto::MAX_POINT - MapObjectComponentSlotsAuto::MIN_POINT;
    const auto zone = Get<BoxCollider>();
    zone->SetSize({area.x, zone->Size().y, area.y});
    zone->SetCenter({-0.1f, 0, -0.2f});

    // This sum is already in the record; storing it again would double it.
    if (data)
        AddMoney(data->Data().Money, false);
}

void MapObjectMoneyContainer::KeepBonusOf(tillwave::UserMapObject& desk)
{
    // Set before StoredTotal is asked, which would otherwise point at Money. The record is not
    // owned and must outlive its use here.
    bonusOf = &desk;
    if (const int* total = StoredTotal())
        AddMoney(*total, false);
}

void MapObjectMoneyContainer::AddMoney(int value, bool updateMoneyInMapObject)
{
    AddPieces(value, maxCount, [this]() -> MapObjectSlot& { return slots->AddSlot(); });
    if (updateMoneyInMapObject)
        Store(std::max(value, 0));
}

void MapObjectMoneyContainer::AddMoney(int value, int widthX, int widthZ, bool updateMoneyInMapObject)
{
    AddPieces(value, std::numeric_limits<int>::max(),
              [&]() -> MapObjectSlot& { return slots->AddSlot(widthX, widthZ); });
    if (updateMoneyInMapObject)
        Store(std::max(value, 0));
}

// Fills empty slots first, then asks addSlot for more. With full pieces of 10, a value of 23
// becomes 10, 10 and 3; with a limit of 2 on an empty pile it becomes 10 and 13. The limit counts
// as at least 1, so when value is left over there is a last piece to take it.
void MapObjectMoneyContainer::AddPieces(int value, int limit, const std::function<MapObjectSlot&()>& addSlot)
{
    const int fullPiece = MoneyInOnePiece();
    for (int pieces = PieceCount(); value > 0 && pieces < std::max(limit, 1); ++pieces)
    {
        const int worth = std::min(value, fullPiece);
        const Ref<MapObjectSlot> empty = slots->GetFirstEmptySlot();
        (empty ? *empty : addSlot()).GenerateProduct(*Game::Static().Items.Money1(), worth);
        value -= worth;
    }
    if (value > 0)
        slots->GetLastSlotWithProduct()->Product()->Count += value;
}

int MapObjectMoneyContainer::MoneyInOnePiece() const
{
    // The highest product money among the storages' current levels, but at least 5: levels that
    // pay 3 and 12 make a full piece worth 12.
    int worth = SMALLEST_FULL_PIECE;
    for (const auto& object : Map().UserMap().MapObjects())
    {
        const EntityLevel* level = object->Entity()->Type == EntityType::STORAGE ? object->Level() : nullptr;
        if (level && level->ProductMoney)
            worth = std::max(worth, level->ProductMoney->Count);
    }
    return worth;
}

int* MapObjectMoneyContainer::StoredTotal() const
{
    // A bonus pile whose desk has no bonus keeps nothing; it does not fall back on Money.
    if (bonusOf)
    {
        std::optional<int>& bonus = bonusOf->Data().Bonus;
        return bonus ? &*bonus : nullptr;
    }
    return UserMapObject() ? &UserMapObject()->Data().Money : nullptr;
}

void MapObjectMoneyContainer::Store(int change)
{
    if (int* total = StoredTotal())
        *total += change;
}

std::int64_t MapObjectMoneyContainer::Amount() const
{
    std::int64_t amount = 0;
    for (const auto& slot : slots->GetProductSlots())
        amount += slot->Product()->Count;
    return amount;
}

void MapObjectMoneyContainer::OnPlayerCollideStay(Player& player)
{
    // False for a pile without a record, which can therefore be collected but never emits
    // AmountChanged.
    const auto isStoredEmpty = [this] {
        const int* total = StoredTotal();
        return total && *total <= 0;
    };
    const int pieces = PieceCount();
    if (pieces == 0 || isStoredEmpty())
        return;

    const UserSettings& settings = Game::User().Settings();
    if (settings.IsVibration())
        Device::Get().Vibrate();
    // Takes a tenth of the pieces per call, but at least one: 5 of 57, 1 of 9. That is never more
    // than lie here, so each round finds a full slot.
    for (int taken = 0; taken < std::max(1, pieces / 10); ++taken)
    {
        MapObjectProduct& piece = *slots->GetLastSlotWithProduct()->TakeProduct();
        Store(-piece.Count);
        Collect(piece, player);
    }

    if (!isStoredEmpty())
        return;
    AmountChanged.Emit(*this);
    if (settings.TutorStep() == TutorController::TUTOR_STEP_BASE_OBJECTS)
        Map().TutorController().CheckTutor();
}

void ThrowingMoney::Describe(Fields<ThrowingMoney>& fields)
{
    fields.Add("wallet", &ThrowingMoney::wallet);
    fields.Add("rangeZone", &ThrowingMoney::rangeZone);
}

void ThrowingMoney::Activate(float floorY, float delay, int count, int weight)
{
    // A walk may end a moment early; what has been paid for is thrown all the same.
    while (spawnNumber > 0)
        Throw();

    // Overwritten only after the loop, so leftovers still fall with their own floor height and
    // weight.
    positionY = floorY;
    emissionDelay = delay;
    spawnNumber = count;
    weightMoney = weight;
    nextSpawnTime = Time::Now() + delay;
}

void ThrowingMoney::OnUpdate()
{
    if (spawnNumber > 0 && Time::Now() >= nextSpawnTime)
        Throw();
}

void ThrowingMoney::Throw()
{
    Vec3 landing = Position() + InsideUnitSphere() * rangeZone;
    landing.y = positionY;

    // A child of the map and not of the character, so the landing place stays put when the
    // character walks on.
    Object& place =
        Object::Create("ThrowingSlot_" + std::to_string(++allNumber), &GetInParents<MapBase>()->GetObject());
    place.SetPosition(landing);
    place.SetRotation(Euler({0, Random::Range(0.f, 360.f), 0}));
    MapObjectSlot& slot = place.Add<MapObjectSlot>();
    place.Add<IssuerProduct>().Init(
        slot.ThrowProduct(*Game::Static().Items.Money1(), weightMoney, *wallet, THROW_TIME));

    nextSpawnTime = Time::Now() + emissionDelay;
    --spawnNumber;
}

void IssuerProduct::Init(MapObjectProduct& piece)
{
    product = piece;
    GetObject().GetOrAdd<BoxCollider>().SetTrigger(true);
}

void IssuerProduct::OnTriggerStay(Object& other)
{
    const auto player = other.Get<Player>();
    if (!player || !product)
        return;
    // Emptying the field first keeps a further contact from crediting the piece twice. Collect
    // moves the piece under the player's slot, so it outlives this object and can finish its
    // flight.
    Collect(*std::exchange(product, nullptr), *player);
    GetObject().Destroy();
}

}
