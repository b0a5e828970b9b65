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

const OfflineReward& OfflineRewards::RowOf(int location) const
{
    return Rewards[std::clamp(location, 1, ROWS) - 1];
}

int OfflineRewards::GetIncome(int location, int level) const
{
    if (level >= 0 && level < Count(location))
        return RowOf(location).PerMinute[level];
    missingLevels.Report(fmt::format("{}/{}", std::clamp(location, 1, ROWS), level), typeid(OfflineRewards));
    return 0;
}

int OfflineRewards::Count(int location) const
{
    return static_cast<int>(RowOf(location).PerMinute.size());
}

void OfflineRewards::Describe(Fields<OfflineRewards>& fields)
{
    for (int shop = 1; shop <= ROWS; ++shop)
    {
        fields.Set<OfflineReward>(std::to_string(shop), [shop](OfflineRewards& table, OfflineReward row) {
            table.Rewards[shop - 1] = std::move(row);
        });
    }
}

}
