/*
 * Tells whether a current quest needs attention, asks for new quests, and pays rewards by adding
 * them to the live items before sending the matching operation.
 */
#include "player/UserQuests.h"

#include "core/Game.h"
#include "player/UserData.h"
#include "player/UserItems.h"
#include "service/network/Operations.h"
#include "service/provider/IServiceProvider.h"
#include "service/serverobjects/ServerQuests.h"

#include <algorithm>

namespace tillwave
{

bool UserQuests::NeedNotification() const
{
    return std::ranges::any_of(data->Current, &ServerQuest::NeedNotification);
}

void UserQuests::Generate()
{
    Game::ServiceProvider().RequestPromise(QuestsRefreshOperation{}, true).Done();
}

void UserQuests::GetRewardForQuest(int questId)
{
    const std::shared_ptr<ServerQuest> quest = data->GetCurrentQuestById(questId);
    // An id that is not among the current quests pays nothing, nor does a quest without a reward.
    // The local shared pointer keeps the quest alive through the payment.
    if (!quest || !quest->Reward)
        return;
    Game::User().Items().AddItems(*quest->Reward);
    Game::ServiceProvider().RequestPromise(QuestGetRewardOperation{questId}, true).Done();
}

void UserQuests::GetRewardForAll()
{
    if (data->RewardForAll.empty())
        return;
    Game::User().Items().AddItems(data->RewardForAll);
    Game::ServiceProvider().RequestPromise(QuestGetRewardForAllOperation{}, true).Done();
}

}
