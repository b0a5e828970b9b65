/*
 * Works on a one-second timer that stocks the location with boosts and helpers. Each tick counts
 * down the boosts, may place a pickup or the premium visitor, then brings the cleaner and repair
 * staff into line with what is rented or bought. A placed boost is recorded both on its spawn
 * point and in boostsOnMap, which blocks a second one of the same item until OnBoostDispose clears
 * the record. The player must exist by the first tick.
 */
#include "gameplay/map/MapBoostersSpawner.h"

#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "foundation/Collections.h"
#include "foundation/GameTime.h"
#include "gameplay/characters/BotComponentPremiumVisitor.h"
#include "gameplay/characters/BotComponentRepairStaff.h"
#include "gameplay/characters/BotComponentStaff.h"
#include "gameplay/characters/Player.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/Nearest.h"
#include "gameplay/map/PostPurchaseActionController.h"
#include "gameplay/map/UserProgress.h"
#include "gameplay/mapobjects/MapObjectBoost.h"
#include "gameplay/mapobjects/desks/MapObjectCashboxVip.h"
#include "gameplay/mapobjects/machines/RepairTrade.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/ServerMaps.h"

#include <algorithm>
#include <utility>

namespace tillwave
{

namespace
{

const RegisterComponents<SpawnPoint, MapBoostersSpawner> registered;

/// Nothing appears this near to the player, if it can be helped.
constexpr float PLAYER_CLEARANCE = 3;

/// Null for a boost that has no pickup, or that a pack has made needless.
Asset<Template> PickupOf(const Item& boost)
{
    const UserSettings& settings = Game::User().Settings();
    if (boost.ModelId == Item::BOOST_MONEY)
        return Game::BasePrefabs().BoostMoney;
    if (boost.ModelId == Item::BOOST_CLEANER && !settings.CleanerPackBought())
        return Game::BasePrefabs().BoostCleaner;
    if (boost.ModelId == Item::BOOST_SPEED && !settings.VipPackBought())
        return Game::BasePrefabs().BoostSpeed;
    return nullptr;
}

}

void MapBoostersSpawner::Describe(Fields<MapBoostersSpawner>& fields)
{
    fields.Add("spawnPoints", &MapBoostersSpawner::spawnPoints);
    fields.Add("spawnPointPremiumVisitor", &MapBoostersSpawner::spawnPointPremiumVisitor);
    fields.Add("spawnPointPlumber", &MapBoostersSpawner::spawnPointPlumber);
    fields.Add("spawnPointRobot", &MapBoostersSpawner::spawnPointRobot);
    fields.Add("spawnPointSnackEmployee", &MapBoostersSpawner::spawnPointSnackEmployee);
    fields.Add("spawnPointClimateEmployee", &MapBoostersSpawner::spawnPointClimateEmployee);
}

void MapBoostersSpawner::Init(MapBase& owner)
{
    // Call once: a second call would list the boosts twice. Counters start full, so the timer
    // places the first pickup no sooner than SpawnTime ticks after loading.
    map = &owner;
    for (const Item* item : Game::Static().Items.GetAllByType(ItemType::MAP_BOOST))
        boosts.push_back({item, item->SpawnTime});
    GameTime::Subscribe(this, [this] { OnTimer(); });
}

Ref<SpawnPoint> MapBoostersSpawner::GetNearestPoint(bool checkMapObject) const
{
    const Vec3 player = map->Player()->Position();
    // With points at 2, 5 and 9 from the player and the one at 5 occupied, checkMapObject picks 9,
    // otherwise 5; exactly 3 is too near.
    const Ref<SpawnPoint> nearest = Nearest(spawnPoints, player, [&](const SpawnPoint& point) {
        return glm::distance(point.Position(), player) > PLAYER_CLEARANCE && !(checkMapObject && point.MapObject);
    });
    return nearest ? nearest : Utils::RandomElement(spawnPoints);
}

Ref<SpawnPoint> MapBoostersSpawner::StaffPoint(NavigationObjectType kind) const
{
    switch (kind)
    {
    case NavigationObjectType::Toilet: return spawnPointPlumber;
    case NavigationObjectType::WaterCooler: return spawnPointRobot;
    case NavigationObjectType::SnackMachine: return spawnPointSnackEmployee;
    case NavigationObjectType::ClimateSystem: return spawnPointClimateEmployee;
    default: return nullptr;
    }
}

Ref<BotComponentRepairStaff> MapBoostersSpawner::RepairStaff(NavigationObjectType kind) const
{
    return Utils::GetValue(repairStaff, kind);
}

Ref<MapObjectBoost> MapBoostersSpawner::OnMap(const Item& item) const
{
    return Utils::GetValue(boostsOnMap, &item);
}

void MapBoostersSpawner::OnTimer()
{
    for (Boost& boost : boosts)
    {
        const Item& item = *boost.Item;
        map->UserMap().ServerData().OnBoostTimer(item);
        // The order matters: while a pickup is out, or the cleaner has no VIP room, the counter
        // stands still. While the boost runs it does count, below zero if need be: with SpawnTime
        // 60 and 90 seconds of boost left, the pickup comes as the boost ends, not 60 ticks later.
        if (IsBoostAvailableToSpawn(item) && --boost.SpawnTimer <= 0 && map->BoostTimeLeft(item) == 0)
        {
            SpawnBoost(item);
            // Refilled even if SpawnBoost placed nothing, so a refused offer waits a full
            // interval.
            boost.SpawnTimer = item.SpawnTime;
        }
    }
    map->Player()->UpdateSpeedupBoost();

    CheckCleaner();
    if (map->LocationId() != TUTORIAL_LOCATION)
        for (const RepairTrade& trade : RepairTrade::All())
            CheckStaff(trade);
}

bool MapBoostersSpawner::IsBoostAvailableToSpawn(const Item& item) const
{
    return !OnMap(item) && (item.ModelId != Item::BOOST_CLEANER || HasVipRoom());
}

bool MapBoostersSpawner::HasVipRoom() const
{
    return !map->GetMapObjects<MapObjectCashboxVip>().empty();
}

void MapBoostersSpawner::SpawnBoost(const Item& item)
{
    if (OnMap(item) || !MapObjectBoost::CanOffer(item, *map))
        return;
    if (item.ModelId == Item::BOOST_PREMIUM_VISITOR)
        return CreatePremiumVisitor(item);

    const Asset<Template> prefab = PickupOf(item);
    if (const Ref<SpawnPoint> point = prefab ? GetNearestPoint(true) : nullptr)
        PlaceBoost(*prefab, item, *point);
}

Ref<MapObjectBoost> MapBoostersSpawner::PlaceBoost(const Template& prefab, const Item& item, SpawnPoint& point)
{
    const auto boost = map->AddNewObject(prefab, nullptr, point.Position()).Get<MapObjectBoost>();
    boost->SetBoost(item);
    point.MapObject = boost;
    return boostsOnMap[&item] = boost;
}

void MapBoostersSpawner::CreatePremiumVisitor(const Item& item)
{
    if (!spawnPointPremiumVisitor || Game::User().TimeInGame() < item.RegSpawnTime ||
        Game::AdvertisingController().IsAdShowing())
        return;

    const BasePrefabs& prefabs = Game::BasePrefabs();
    // PlaceBoost below grows MapObjects again, yet this reference stays valid because it names the
    // object itself. The prompt is made second and handed to the visitor by Prepare.
    const MapObjectBase& visitor =
        map->AddNewObject(*prefabs.PremiumVisitor, nullptr, spawnPointPremiumVisitor->Position());
    const auto prompt = PlaceBoost(*prefabs.BoostPremiumVisitor, item, *spawnPointPremiumVisitor);
    visitor.Get<BotComponentPremiumVisitor>()->Prepare(*prompt.As<MapObjectBoostPremiumVisitor>());
    Game::Sound().VipSpawn();
}

void MapBoostersSpawner::OnBoostDispose(const MapObjectBoost& boost, bool wasWindowOpened)
{
    // Compares identity, so a point that a newer boost has taken over stays occupied.
    for (const Ref<SpawnPoint>& point : spawnPoints)
        if (point->MapObject == &boost)
            point->MapObject = nullptr;
    // With the entry gone, the item's countdown can resume on the next tick.
    boostsOnMap.erase(boost.Boost());
    if (wasWindowOpened)
        MapObjectBoost::AdvanceOffer(*boost.Boost(), *map);
}

void MapBoostersSpawner::CheckCleaner()
{
    const bool boosted = map->BoostTimeLeft(*Game::Static().Items.BoostCleaner()) > 0;
    const bool owned = Game::User().Settings().CleanerPackBought();
    // A rented cleaner comes with or without a VIP room; an owned one needs the room to appear but
    // is not sent away for lack of it. The exchange empties the field before GoAway, so the next
    // tick already counts the cleaner as gone.
    if (!cleaner && (boosted || (owned && HasVipRoom())))
    {
        // No clearance is asked for here, so the point may be right beside the player; the exit
        // serves a map without points.
        const Ref<SpawnPoint> point = Nearest(spawnPoints, map->Player()->Position());
        const Vec3 position = point ? point->Position() : map->Exit().Position();
        cleaner =
            map->AddNewObject(*Game::BasePrefabs().BotCleanerPrefab, nullptr, position).Get<BotComponentCleaner>();
    }
    else if (cleaner && !boosted && !owned)
        std::exchange(cleaner, nullptr)->GoAway();
}

void MapBoostersSpawner::CheckStaff(const RepairTrade& trade)
{
    // Kinds with no authored point get no staff.
    const Ref<SpawnPoint> point = StaffPoint(trade.Kind);
    if (!point)
        return;

    const UserSettings& settings = Game::User().Settings();
    const bool isPaid = map->BoostTimeLeft(trade.Boost()) > 0 || settings.IsBought(trade.Pack);
    // Creates an empty entry on first use; std::map keeps the reference valid even if other
    // entries are added.
    Ref<BotComponentRepairStaff>& staff = repairStaff[trade.Kind];
    // Staff appear once visits have started, for a paid pack or one already prompted. After that,
    // each tick repeats the activate or deactivate call below, so both have to bear repetition.
    if (!staff && map->PostPurchaseActionController().IsStarted() && (isPaid || settings.IsPrompted(trade.Pack)))
        staff = SpawnStaff(trade, *point);

    if (staff && isPaid)
        staff->ActivateReward();
    else if (staff)
        staff->DeactivateReward();
}

Ref<BotComponentRepairStaff> MapBoostersSpawner::SpawnStaff(const RepairTrade& trade, SpawnPoint& point)
{
    const BasePrefabs& prefabs = Game::BasePrefabs();
    const auto staff =
        map->AddNewObject(*(prefabs.*trade.BotPrefab), nullptr, point.Position()).Get<BotComponentRepairStaff>();
    // AddNewObject instantiates without rotation, so the facing comes from the point.
    staff->GetObject().SetRotation(point.GetObject().Rotation());
    staff->MoveToStayPoint(point.Get<MapObjectStayPoint>());
    // Rented staff still get a prompt; only a bought pack does without.
    if (!Game::User().Settings().IsBought(trade.Pack))
        staff->Prepare(*PlaceBoost(*(prefabs.*trade.PromptPrefab), trade.Boost(), point).As<MapObjectBoostStaff>());
    return staff;
}

}
