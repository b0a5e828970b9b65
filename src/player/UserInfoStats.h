#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tillwave
{

struct ServerUserInfo;

/// Named as the server names them.
enum class StatType
{
    level_end_try_1,
    cmmnt_items_request_add_21,
    cmmnt_items_request_get_21,
    cmmnt_items_request_add_81,
    cllsuse_2,
    cllsuse_3,
    locations_end,
    league_all_score,
    league_max_score,
    league_place_1,
    league_score,
    coll_cards,
    coll_cards_all,
    coll_op,
    coll_op_all
};

/// The statistics that the server keeps about a player.
class UserInfoStats
{
public:
    /// What `info` leaves out stays as it was.
    void Update(const ServerUserInfo& info);

    /// Unix seconds.
    std::int64_t UserRegistrationDate() const { return registrationDate; }
    int GetStatValue(StatType type) const;

    /// Such as "3/10".
    std::string GetCollectionsCardsStat() const { return Share(StatType::coll_cards, StatType::coll_cards_all); }
    std::string GetCollectionsStat() const { return Share(StatType::coll_op, StatType::coll_op_all); }

private:
    std::string Share(StatType part, StatType whole) const;

    std::int64_t registrationDate = 0;
    std::map<StatType, int> stats;
};

}
