#pragma once

#include "engine/assets/Assets.h"
#include "engine/async/Promise.h"
#include "gameplay/mapobjects/MapObjectBase.h"

#include <memory>
#include <string_view>
#include <vector>

namespace tillwave
{

class BotComponentCustomer;
class BotComponentPorter;
class CameraControls;
class ClimateController;
class MapBoostersSpawner;
class MapObjectDelivery;
class NavigationController;
class Player;
class PostPurchaseActionController;
class Template;
class TutorController;
class UserMap;
struct Item;

/// The root of a loaded location: it owns the controllers, lists the map objects and brings in the player and porters.
class MapBase : public Component
{
public:
    MapBase();
    ~MapBase() override;

    static void Describe(Fields<MapBase>& fields);

    void Init(tillwave::UserMap& data);

    tillwave::UserMap& UserMap() const { return *userMap; }
    int LocationId() const;

    /// Empty while the scene's objects are being initialised.
    const Ref<tillwave::Player>& Player() const { return player; }

    tillwave::TutorController& TutorController() const { return *tutorController; }
    tillwave::PostPurchaseActionController& PostPurchaseActionController() const { return *postPurchaseController; }
    tillwave::ClimateController& ClimateController() const { return *climateController; }
    tillwave::NavigationController& NavigationController() const { return *navigationController; }

    MapBoostersSpawner& BoostersSpawner() const { return *boostersSpawner; }
    const Ref<MapObjectDelivery>& Delivery() const { return delivery; }
    Object& Exit() const { return *exit; }
    Object& PlayerMaxText() const { return *maxText; }

    /// Makes a map object from `prefab` below the map and initialises it.
    MapObjectBase& AddNewObject(const Template& prefab, UserMapObject* data, Vec3 position);

    /// Objects that have player data but are not bought count as inactive.
    template <class T = MapObjectBase>
    std::vector<Ref<T>> GetMapObjects(Inactive inactive = Inactive::Skip) const
    {
        std::vector<Ref<T>> found;
        for (const Ref<MapObjectBase>& each : MapObjects)
            if (T* object = dynamic_cast<T*>(each.Get()); object && (inactive == Inactive::Include || each->IsInPlay()))
                found.emplace_back(object);
        return found;
    }

    Ref<MapObjectBase> GetMapObjectById(std::string_view id) const;

    /// Credits earnings to the player; the next save stores them.
    static void Buy(const Item& item, int count);

    /// Adds the porters that are hired and missing, beside the player if `near`, and applies the bought upgrades.
    void UpdateUpgrades(bool near);

    void UpdateIncome();
    void UpgradeSilent();
    void UpdateBuyPoints();
    void Save();

    /// Seconds that a boost still runs on this location.
    int BoostTimeLeft(const Item& boost) const;

    /// Takes the camera to `target` in `delay` seconds and back after `duration`; the player cannot move meanwhile.
    void SetTarget(Object& target, float duration, float delay);

    /// Puts the camera back on the player at once.
    Promise<> ShowTransform();

    /// In the order of initialisation.
    std::vector<Ref<MapObjectBase>> MapObjects;

    // The bots enter and leave these lists themselves.
    std::vector<Ref<BotComponentCustomer>> Buyers;
    std::vector<Ref<BotComponentPorter>> Porters;

private:
    void OnUpdate() override;
    void OnDestroyed() override;

    void InitMapObjects();
    void StartPostPurchaseVisits();
    void FollowPlayer();

    // Authored
    Ref<Object> playerSpawn;
    Ref<Object> exit; ///< Where bots walk to when they leave.
    Ref<MapBoostersSpawner> boostersSpawner;
    Ref<MapObjectDelivery> delivery;
    Ref<Object> maxText;      ///< Follows the player at floor level and shows while their hands are full.
    float cameraDistance = 1; ///< Of the camera from the player, as a share of its preset's.

    tillwave::UserMap* userMap = nullptr;
    Ref<tillwave::Player> player;
    Ref<CameraControls> cameraControls;
    std::unique_ptr<tillwave::ClimateController> climateController;
    std::unique_ptr<tillwave::TutorController> tutorController;
    std::unique_ptr<tillwave::NavigationController> navigationController;
    std::unique_ptr<tillwave::PostPurchaseActionController> postPurchaseController;
};

/// The map root that the scenes carry.
class Map final : public MapBase
{
};

}
