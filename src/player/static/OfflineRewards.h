#pragma once

#include "player/static/StaticCollection.h"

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
    static constexpr int LOCATIONS = 5;

    explicit OfflineRewards(StaticRows<OfflineReward> rows = {}) : rows(std::move(rows)) {}

    /// Money a minute. The location is kept within the shops; a level outside its row is logged and earns 0.
    int GetIncome(int location, int level) const;

    /// The number of income levels; 0 outside the shops.
    int Count(int location) const;

private:
    StaticRows<OfflineReward> rows;
    MissingKeyLog missingLevels;
};

}
