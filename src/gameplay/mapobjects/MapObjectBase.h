#pragma once

#include "engine/async/Promise.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

class AbstractAnimationController;
class MapBase;
class MapObjectBase;
class Player;
class UserMapObject;

/// A part of a map object, on the same scene object or below it.
class MapObjectComponentBase : public Component
{
public:
    virtual void Init(MapObjectBase& owner) { mapObject = &owner; }

    bool Inited() const { return mapObject != nullptr; }
    MapObjectBase& MapObject() const { return *mapObject; }

private:
    MapObjectBase* mapObject = nullptr;
};

/// Everything on a map that the game drives. It is bound to the player data that has its name, shows the look of its
/// level, runs its own upgrades and hears the player in its trigger zone.
///
/// An animator on the same object may have the states "upgrade_start" and "upgrade_end" and the flag "player_near".
class MapObjectBase : public Component
{
public:
    static void Describe(Fields<MapObjectBase>& fields);

    /// May be called again, to bind other data.
    virtual void Init(tillwave::UserMapObject* data, MapBase& owner);

    /// Resolved by the first `Init`.
    const Promise<>& OnInit() const { return onInit; }
    bool Inited() const { return onInit.IsResolved(); }

    MapBase& Map() const { return *map; }

    /// Null for an object without player data.
    tillwave::UserMapObject* UserMapObject() const { return userMapObject; }

    /// Has player data with a level.
    bool IsBought() const;

    /// Is bought, or is nothing that can be.
    bool IsInPlay() const { return !userMapObject || IsBought(); }

    /// The chosen skin's bonus as a factor; 1 when it has none.
    float SkinFactor() const;

    /// Empty when the object has no animator.
    const Ref<AbstractAnimationController>& AnimationController() const { return animationController; }

    virtual void UpdateByUserMapObject();
    virtual void UpdateContentByLevel(int level);

    /// The next level is unlocked and paid for.
    virtual bool CanUpgrade() const;

    /// Skin choice, animations and the new level. Rejected while the object is locked or cannot be upgraded.
    Promise<> Upgrade();

    /// Like `Upgrade`, but a locked object starts when its last lock is released.
    Promise<> UpgradeWhenUnlocked();

    /// Raises the level without asking or showing anything; false when it stays as it is.
    bool UpgradeSilent();

    /// Shows a skin that the player is considering.
    void PreviewForSkin(bool use, int skin);

    /// A key may be held several times; the empty key stands for the class name.
    void Lock(std::string_view key = {});
    void Unlock(std::string_view key = {});
    bool IsLocked() const { return !lockedByKey.empty(); }
    bool IsLockedByKey(std::string_view key) const;
    void ClearAllLocks() { lockedByKey.clear(); }

    /// Leaves the map.
    virtual void Dispose();

protected:
    void OnCreated() override;
    void OnTriggerEnter(Object& other) override;
    void OnTriggerStay(Object& other) override;
    void OnTriggerExit(Object& other) override;

    virtual void OnPlayerCollideEnter(Player&) { SetPlayerNear(true); }
    virtual void OnPlayerCollideStay(Player&) {}
    virtual void OnPlayerCollideExit(Player&) { SetPlayerNear(false); }

    void SetPlayerNear(bool near);

    /// False, with a line in the log, for an object that needs player data and has none.
    bool CheckHasData() const;

    Object& CurrentLevelContent() const { return currentLevelContent ? *currentLevelContent : GetObject(); }

private:
    Player* AsPlayer(const Object& other) const;
    Promise<> ChooseSkin();
    Promise<> PlayIfPresent(const char* animation);
    void RefreshAfterUpgrade();
    Promise<> OnUpgradeFinished();

    // Authored
    std::vector<Ref<Object>> levelContents; ///< The look of each level, from 1 up; optional.

    MapBase* map = nullptr;
    tillwave::UserMapObject* userMapObject = nullptr;
    Ref<Object> currentLevelContent;
    Ref<AbstractAnimationController> animationController;
    std::vector<std::string> lockedByKey;
    bool upgradeDue = false;
    Promise<> onInit;
};

}
