/*
 * Reads quests with their targets and reward, and builds the key of a quest's title from its id,
 * so quest 4 is titled by "quest_4".
 */
#include "player/static/Quest.h"

#include "foundation/Utils.h"

#include <fmt/core.h>

namespace tillwave
{

void QuestTarget::Describe(Fields<QuestTarget>& fields)
{
    fields.Add("target", &QuestTarget::NeedCount);
}

std::string Quest::Title() const
{
    return Utils::Localize(fmt::format("quest_{}", Id));
}

void Quest::Describe(Fields<Quest>& fields)
{
    fields.Inherit<StaticCollectionItem>();
    fields.Add("data", &Quest::Targets);
    fields.Add("reward", &Quest::Reward);
}

}
