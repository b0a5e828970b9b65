#pragma once

#include "engine/base/Fields.h"

#include <cstdint>
#include <vector>

namespace tillwave
{

inline constexpr int TUTORIAL_LOCATION = 1;
inline constexpr int FOYER_LOCATION = 999;

/// When a location was last visited.
struct IncomeData
{
    int Shop = 0;

    /// Seconds since 1970 on the local clock.
    std::int64_t Last = 0;

    static void Describe(Fields<IncomeData>& fields);

    void AddStamp();

    /// The soft money that the location has earned since: about one for each minute.
    int GetMinutes() const;
};

/// The part of the player's progress that stays on this device. A new record is that of a new player.
struct UserProgress
{
    std::vector<int> Stores{TUTORIAL_LOCATION};
    int Current = TUTORIAL_LOCATION;
    std::vector<IncomeData> Incomes;

    static void Describe(Fields<UserProgress>& fields);
};

}
