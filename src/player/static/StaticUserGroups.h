#pragma once

#include "player/static/StaticCollection.h"

#include <optional>
#include <string>

namespace tillwave
{

/// One rule for moving players from one test group to another.
struct StaticUserGroupsData : StaticCollectionItemCode
{
    std::optional<int> CurrentGroup;
    std::optional<bool> IsPayer;
    std::string MinRegisterVersion;
    std::string MaxRegisterVersion;
    std::optional<int> StartLevel;
    std::optional<int> EndLevel;
    std::optional<int> Divider;
    std::optional<int> Modulo;
    int SetGroup = 0;

    static void Describe(Fields<StaticUserGroupsData>& fields);
};

struct StaticUserGroups : OrderedMap<int, StaticUserGroupsData>
{
    static constexpr const char* FILE_NAME = "user_group";

    /// The client leaves the rules to the server, which moves a player with "need_grp".
    std::optional<int> TryGetNextGroup() const { return std::nullopt; }
};

}
