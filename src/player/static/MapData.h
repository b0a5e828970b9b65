#pragma once

#include "player/static/StaticCollection.h"
#include "service/serverobjects/ItemCount.h"

#include <string>
#include <string_view>
#include <vector>

namespace tillwave
{

/// How a purchase is paid. The numbers are sent to the server.
enum class PriceType
{
    MONEY_1,
    MONEY_2,
    AD,
    FREE
};

/// One step of a staff or player upgrade.
struct UpgradeData
{
    ItemCount PriceMoney1;
    ItemCount PriceMoney2;
    int AdvertId = 0;

    /// A number of porters, a capacity or a speed.
    float Value = 0;

    static void Describe(Fields<UpgradeData>& fields);
};

/// A location, with the steps of its upgrades. Step 0 is the state before any purchase.
struct MapData : StaticCollectionItemCode
{
    static constexpr const char* HR_UPGRADES = "hr";
    static constexpr const char* PLAYER_UPGRADES = "player";
    static constexpr const char* EMPLOYEE = "employee";
    static constexpr const char* CAPACITY = "capacity";
    static constexpr const char* SPEED = "speed";

    using UpgradeSteps = std::vector<UpgradeData>;
    using UpgradesById = OrderedMap<std::string, UpgradeSteps>;

    OrderedMap<std::string, UpgradesById> Upgrades;

    /// The upgrade ids that every location has, by type.
    static const OrderedMap<std::string, std::vector<std::string>>& UpgradesByTypes();

    /// What the location lacks is logged once and is empty.
    const UpgradesById& GetUpgradesByType(std::string_view type) const;
    const UpgradeSteps& GetUpgradesByTypeAndId(std::string_view type, std::string_view id) const;

    /// Null when `current` is the last step, or is not a step of that upgrade.
    const UpgradeData* GetNextUpgrade(const UpgradeData* current, std::string_view type, std::string_view id) const;

    static void Describe(Fields<MapData>& fields);

private:
    MissingKeyLog missingUpgrades;
};

class MapDatas : public StaticCollectionCode<MapData>
{
public:
    using StaticCollectionCode::StaticCollectionCode;
};

}
