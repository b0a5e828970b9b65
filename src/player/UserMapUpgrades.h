#pragma once

#include "player/static/MapData.h"

#include <map>
#include <string>
#include <utility>

namespace tillwave
{

struct ServerMapData;

/// The step that the player has reached of each staff and player upgrade of one location.
class UserMapUpgrades
{
public:
    explicit UserMapUpgrades(const MapData& location) : location(location) { Reset(); }

    /// Back to the first step of every upgrade.
    void Reset();
    void Update(const ServerMapData& record);

    /// Null only when the location has no such upgrade.
    const UpgradeData* GetUpgradeByTypeAndId(const std::string& type, const std::string& id) const;

    /// Null at the last step.
    const UpgradeData* GetNextUpgradeByTypeAndId(const std::string& type, const std::string& id) const;

    /// The current step's value; 0 when the location has no such upgrade.
    float GetValue(const std::string& type, const std::string& id) const;

    /// Buys the next step, if there is one; opens the bank when the player is short.
    void Upgrade(const std::string& type, const std::string& upgradeId, PriceType price);

private:
    /// An index outside the upgrade's steps changes nothing.
    void SetStep(const std::string& type, const std::string& id, int index);

    const MapData& location;
    std::map<std::pair<std::string, std::string>, const UpgradeData*> current;
};

}
