/*
 * Copies the counters that a server record carries into a map keyed by `StatType`, and reads them
 * back singly or as "part/whole" text. Values accumulate over records, since a field left out of
 * one doesn't disturb what an earlier one brought.
 */
#include "player/UserInfoStats.h"

#include "service/serverobjects/ServerUser.h"

#include <array>

#include <fmt/core.h>

namespace tillwave
{

namespace
{

/// In the order of `StatType`.
constexpr std::array COUNTERS{&ServerUserStats::LevelEndTry1,
                              &ServerUserStats::CmmntItemsRequestAdd21,
                              &ServerUserStats::CmmntItemsRequestGet21,
                              &ServerUserStats::CmmntItemsRequestAdd81,
                              &ServerUserStats::CllsUse2,
                              &ServerUserStats::CllsUse3,
                              &ServerUserStats::LocationsEnd,
                              &ServerUserStats::LeagueAllScore,
                              &ServerUserStats::LeagueMaxScore,
                              &ServerUserStats::LeaguePlace1,
                              &ServerUserStats::LeagueScore,
                              &ServerUserStats::CollCards,
                              &ServerUserStats::CollCardsAll,
                              &ServerUserStats::CollOp,
                              &ServerUserStats::CollOpAll};

}

void UserInfoStats::Update(const ServerUserInfo& info)
{
    registrationDate = info.UserRegistrationDate.value_or(registrationDate);
    // The position in `COUNTERS` doubles as the `StatType` value, so both lists must change
    // together: index 2 reads `CmmntItemsRequestGet21` and stores it under
    // `cmmnt_items_request_get_21`.
    for (std::size_t index = 0; index < COUNTERS.size(); ++index)
        if (const std::optional<int>& value = info.*COUNTERS[index])
            stats[static_cast<StatType>(index)] = *value;
}

int UserInfoStats::GetStatValue(StatType type) const
{
    const auto found = stats.find(type);
    // A counter that was never sent reads as 0, so `Share` gives "0/0" before the first record.
    return found != stats.end() ? found->second : 0;
}

std::string UserInfoStats::Share(StatType part, StatType whole) const
{
    return fmt::format("{}/{}", GetStatValue(part), GetStatValue(whole));
}

}
