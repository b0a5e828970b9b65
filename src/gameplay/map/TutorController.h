#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"
#include "engine/scene/Component.h"

#include <string_view>

namespace tillwave
{

class MapBase;
class MapObjectBase;

/// A place in a scene that the tutorial's arrow can point at.
class TutorialPoint : public Component
{
};

/// Marks the first shop to open in the foyer.
class NewShopPoint : public TutorialPoint
{
};

/// Leads the player through the first shop and then from shop to shop. The step is a player setting; the arrow lives
/// with the map.
class TutorController : public Lifetime
{
public:
    static constexpr int TUTOR_STEP_BASE_OBJECTS = 0;
    static constexpr int TUTOR_STEP_SHOE_STORAGE_MOVE = 1;
    static constexpr int TUTOR_STEP_SECONDARY = 2;
    static constexpr int TUTOR_STEP_GARBAGE_COLLECT = 3;
    static constexpr int TUTOR_STEP_FINISH = 999;
    static constexpr int TUTOR_COMPLETE_SHOP = 1000;
    static constexpr int TUTOR_COMPLETE_FOYER = 1001;
    static constexpr int TUTOR_FOLLOW_NEW_SHOP = 1002;
    static constexpr int TUTOR_PROGRESS_SHOP = 1003;
    static constexpr int TUTOR_COMPLETE = 99999;

    explicit TutorController(MapBase& map) : map(map) {}

    /// Shows the arrow for the current step.
    void CheckTutor();

    /// Passes every step whose goal has been reached, in whatever order or run that happened.
    void CatchUp();

    /// With `isCling` the camera goes there for `duration` seconds.
    void ShowArrow(Object& parent, float duration = 1, bool isCling = false);

    /// Points at the buy point of an object that can be bought now, or at a door.
    bool TryPointTo(const Ref<MapObjectBase>& object);

    void Hide();
    void DisposeArrow();

    /// A child of what it points at; empty when there is none.
    const Ref<Object>& Arrow() const { return arrow; }
    bool ArrowVisible() const { return arrow && arrow->IsActiveInHierarchy(); }

    void OnPlayerSellProductAsCashier();
    void OnPlayerMoveProductToStand();
    void OnPlayerCollectGarbage();
    void OnPlayerExitShop();
    void OnPlayerOpenNewShop();
    void OnPlayerOpenAvailableShop();
    void OnUpgradeMapObject(const MapObjectBase& object);

    /// The compass: leads to the nearest buy point out of view. `complete` runs only when there is no compass yet.
    void DoPurposeBuyPoints(bool onlyNew, Action complete = {});

    /// Runs `action` now or, while the next shop is being announced, when that window has closed.
    void AfterAnnouncement(Owner owner, Action action) const;

    /// Whether this shop has all it needs to be completed, and is not completed yet. From the fifth shop on, that is
    /// every object but the climate system.
    bool MapMayUnlocked() const;

private:
    bool TryPointToAny(std::initializer_list<std::string_view> ids);
    bool CheckMoneyOnStart();
    void CheckPlayerAsCashier();
    void CheckPlayerAsGarbageCollect();
    void CheckForExitPoint();
    void CheckForNewShop();
    void CheckForAvailableShop();

    void Pass(int from, int to);
    void GoToStep(int step);
    bool IsBought(std::string_view id) const;
    bool IsAnyShopInProgress() const;
    void CompleteShop(int nextStep);
    void ShowCompass(bool onlyNew);

    MapBase& map;
    Ref<Object> arrow;
    Promise<> announcement = Promise<>::Resolved();
};

}
