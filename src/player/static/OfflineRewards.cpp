#include "player/static/OfflineRewards.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

void OfflineReward::Describe(Fields<OfflineReward>& fields)
{
    fields.Inherit<StaticCollectionItem>();
    fields.Add("per_minute", &OfflineReward::PerMinute);
}

int OfflineRewards::GetIncome(int location, int level) const
{
    const int shop = std::clamp(location, 1, LOCATIONS);
    if (level >= 0 && level < Count(shop))
        return rows.ValueOr(shop)->PerMinute[level];
    missingLevels.Report(fmt::format("{}/{}", shop, level), typeid(OfflineRewards));
    return 0;
}

int OfflineRewards::Count(int location) const
{
    const std::shared_ptr<OfflineReward> row = rows.ValueOr(location);
    return row && location >= 1 && location <= LOCATIONS ? static_cast<int>(row->PerMinute.size()) : 0;
}

}
