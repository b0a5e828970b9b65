#pragma once

#include "player/static/StaticCollection.h"

#include <array>
#include <vector>

namespace tillwave
{

struct OfflineReward : StaticCollectionItem
{
    /// By income level, from 0.
    std::vector<int> PerMinute;

    static void Describe(Fields<OfflineReward>& fields);
};

/// What each shop earns while the player is away.
class OfflineRewards
{
public:
    /// The file has a row for each of the first five shops, whatever the number of shops.
    static constexpr int ROWS = 5;

    /// Shop 1 first. A row that the file leaves out has no levels.
    std::array<OfflineReward, ROWS> Rewards;

    /// Money a minute. The location is kept within the rows, so that a later shop earns the last row's; a level
    /// outside its row is logged and earns 0.
    int GetIncome(int location, int level) const;

    /// The number of income levels; 0 outside the rows.
    int Count(int location) const;

    static void Describe(Fields<OfflineRewards>& fields);

private:
    const OfflineReward& RowOf(int location) const;

    MissingKeyLog missingLevels;
};

}
