#pragma once

#include "engine/async/Signal.h"
#include "player/static/Entity.h"

#include <memory>
#include <string>

namespace tillwave
{

class UserMap;
struct ServerMapObject;

/// One object of a location: its level, its skin and the money paid towards its next level. It reads and writes its
/// record in the stored profile directly.
class UserMapObject : public Lifetime
{
public:
    /// The record must name an entity.
    UserMapObject(UserMap& map, std::shared_ptr<ServerMapObject> data);

    Signal<> LevelChanged;

    /// With the level and the skin to show.
    Signal<int, int> SkinChanged;

    UserMap& Map() const { return map; }

    /// Do not keep it: a profile from the server replaces it.
    ServerMapObject& Data() const { return *data; }
    void Rebind(std::shared_ptr<ServerMapObject> record);

    const std::string& Id() const { return entity->ModelId; }
    const tillwave::Entity* Entity() const { return entity; }

    /// Null while the object is not built.
    const EntityLevel* Level() const;

    /// Null at the last level.
    const EntityLevel* NextLevel() const;

    /// The next level's whole price, and what is still missing of it.
    int NeedMoneyToUpgrade() const;
    int MoneyCountToUpgrade() const;

    bool IsNextLevelUnlocked() const;
    bool CanUpgrade() const;

    /// One pay tick: a tenth of the price, as far as the player has it. False when nothing was paid.
    bool AddMoneyToUpgrade();

    /// The gems that pay the rest; more than anyone has while too much is missing.
    int GetMoney2ToForceUpgrade() const;
    bool AddMoneyToUpgradeForce();

    /// Does nothing unless `CanUpgrade`.
    void Upgrade();

    /// Shows the chosen skin on the level that is about to be reached.
    void SkinUpdate();
    void ClaimPreview(int level, int skin) { SkinChanged.Emit(level, skin); }

private:
    void UnlockFeatures() const;

    UserMap& map;
    std::shared_ptr<ServerMapObject> data;
    const tillwave::Entity* entity;
};

}
