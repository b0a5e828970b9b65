/*
 * Reads the upgrade steps of a location and finds them by type, then by id. Each narrower lookup
 * builds on the wider one, and a gap yields a shared empty object, so callers can go on without a
 * null check. Steps are told apart by address: the step passed to `GetNextUpgrade` must come from
 * this same location.
 */
#include "player/static/MapData.h"

#include <fmt/core.h>

namespace tillwave
{

void UpgradeData::Describe(Fields<UpgradeData>& fields)
{
    fields.Add("price", &UpgradeData::PriceMoney1);
    fields.Add("price2", &UpgradeData::PriceMoney2);
    fields.Add("advert_id", &UpgradeData::AdvertId);
    fields.Add("val", &UpgradeData::Value);
}

const OrderedMap<std::string, std::vector<std::string>>& MapData::UpgradesByTypes()
{
    static const OrderedMap<std::string, std::vector<std::string>> UPGRADES{{HR_UPGRADES, {EMPLOYEE, CAPACITY, SPEED}},
                                                                            {PLAYER_UPGRADES, {CAPACITY, SPEED}}};
    return UPGRADES;
}

const MapData::UpgradesById& MapData::GetUpgradesByType(std::string_view type) const
{
    static const UpgradesById NONE;
    if (const UpgradesById* found = Upgrades.Find(type))
        return *found;
    // The key names the path that failed, such as "2/hr". `GetUpgradesByTypeAndId` then finds
    // nothing in the empty result and reports the longer path as well.
    missingUpgrades.Report(fmt::format("{}/{}", Id, type), typeid(MapDatas));
    return NONE;
}

const MapData::UpgradeSteps& MapData::GetUpgradesByTypeAndId(std::string_view type, std::string_view id) const
{
    static const UpgradeSteps NONE;
    if (const UpgradeSteps* found = GetUpgradesByType(type).Find(id))
        return *found;
    missingUpgrades.Report(fmt::format("{}/{}/{}", Id, type, id), typeid(MapDatas));
    return NONE;
}

const UpgradeData* MapData::GetNextUpgrade(const UpgradeData* current, std::string_view type, std::string_view id) const
{
    const UpgradeSteps& steps = GetUpgradesByTypeAndId(type, id);
    // Starting at 1 leaves lists of no or one step without a pass. With 3 steps and `current` at
    // `steps[1]`, the match comes at `next` 2 and gives `steps[2]`; a copy of a step matches
    // nothing.
    for (std::size_t next = 1; next < steps.size(); ++next)
        if (&steps[next - 1] == current)
            return &steps[next];
    return nullptr;
}

void MapData::Describe(Fields<MapData>& fields)
{
    fields.Inherit<StaticCollectionItemCode>();
    fields.Add("upgrades", &MapData::Upgrades);
}

}
