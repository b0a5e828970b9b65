/*
 * Reads the rows of income per minute and looks them up by shop and level. Shops count from 1 and
 * levels from 0, so only the shop is shifted to reach its index.
 */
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
    // Location 7 is clamped to 5 and reads `Rewards[4]`; location 0 reads `Rewards[0]`.
    return Rewards[std::clamp(location, 1, ROWS) - 1];
}

int OfflineRewards::GetIncome(int location, int level) const
{
    const std::vector<int>& row = RowOf(location).PerMinute;
    if (level >= 0 && level < std::ssize(row))
        return row[level];
    // The clamped location is reported, so shops 6 and 7 share one message with shop 5 for the
    // same level.
    missingLevels.Report(fmt::format("{}/{}", std::clamp(location, 1, ROWS), level), typeid(OfflineRewards));
    return 0;
}

int OfflineRewards::Count(int location) const
{
    // No clamping here: shop 6 has a count of 0, though `GetIncome` pays it from the last row.
    return location >= 1 && location <= ROWS ? static_cast<int>(Rewards[location - 1].PerMinute.size()) : 0;
}

void OfflineRewards::Describe(Fields<OfflineRewards>& fields)
{
    for (int shop = 1; shop <= ROWS; ++shop)
    {
        // `shop` is captured by value, so each setter keeps its own number: key "3" fills
        // `Rewards[2]`.
        fields.Set<OfflineReward>(std::to_string(shop), [shop](OfflineRewards& table, OfflineReward row) {
            table.Rewards[shop - 1] = std::move(row);
        });
    }
}

}
