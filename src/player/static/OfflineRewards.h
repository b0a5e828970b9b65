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
    static constexpr int LOCATIONS = 5;

    /// Shop 1 first. A shop that the file leaves out has no levels.
    std::array<OfflineReward, LOCATIONS> Rewards;

    /// Money a minute. The location is kept within the shops; a level outside its row is logged and earns 0.
    int GetIncome(int location, int level) const;

    /// The number of income levels; 0 outside the shops.
    int Count(int location) const;

    static void Describe(Fields<OfflineRewards>& fields);

private:
    MissingKeyLog missingLevels;
};

}
