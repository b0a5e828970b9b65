#pragma once

#include "player/static/StaticCollection.h"
#include "service/serverobjects/ItemCount.h"

#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

/// What a quest counts. A quest's id is its kind.
namespace QuestType
{

enum : int
{
    CARRY_PRODUCT = 1,
    TRASH_COLLECT,
    EARN_MONEY,
    HIRE_PORTER,
    SELL_PRODUCT,
    SPEED_BOOST,
    UNLOCK_AREA,
    UPGRADE_PORTER,
    UPGRADE_PLAYER,
    SELL_VIP
};

}

struct QuestTarget
{
    int NeedCount = 0;

    static void Describe(Fields<QuestTarget>& fields);
};

/// A daily quest, with its targets from the easiest up.
struct Quest : StaticCollectionItem
{
    std::vector<QuestTarget> Targets;
    std::optional<ItemCount> Reward;

    std::string Title() const;

    static void Describe(Fields<Quest>& fields);
};

class Quests : public StaticCollection<Quest>
{
public:
    using StaticCollection::StaticCollection;
};

}
