/*
 * Draws a period's quests from the static data and counts the player's actions towards them. The
 * handlers of those actions end in Count, which takes the quest type as a quest id and drops the
 * action if no such quest is current. Generate replaces the whole set, its end time and the common
 * reward; it reads CompletedTargets to choose the targets but does not change it.
 */
#include "service/serverobjects/ServerQuests.h"

#include "core/Game.h"
#include "engine/base/Random.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "player/static/StaticData.h"
#include "service/serverobjects/NullWhenEmpty.h"

#include <algorithm>

namespace tillwave
{

const Quest* ServerQuest::Quest() const
{
    return Game::Static().Quests.Get(Id);
}

void ServerQuest::AddValue(int amount)
{
    // The sum is made in 64 bits, so it cannot overflow before the cap: 8 plus 5 with a NeedCount
    // of 10 gives 10. IsCompleted tests for equality, so progress beyond the need would not count
    // as complete.
    progress = static_cast<int>(std::min<std::int64_t>(std::int64_t{progress} + amount, NeedCount));
    value.Set(progress);
}

void ServerQuest::Describe(Fields<ServerQuest>& fields)
{
    fields.Add("qid", &ServerQuest::Id);
    fields.Add("ncnt", &ServerQuest::NeedCount);
    fields.Add("val", &ServerQuest::progress);
    fields.Add("rwrd", &ServerQuest::Reward);
    // Only the progress is stored, so the observable value has to be set from it after reading.
    fields.AfterRead([](ServerQuest& quest) { quest.value.Set(quest.progress); });
}

std::int64_t ServerQuests::TimeLeft() const
{
    const std::int64_t now = GameTime::Now();
    // An end that has passed gives exactly 0, which NeedGenerateNewQuests tests for: an end of 100
    // gives 40 at 60 and 0 at 130.
    return std::max(TimeEnd, now) - now;
}

std::shared_ptr<ServerQuest> ServerQuests::GetCurrentQuestById(int id) const
{
    const auto found = std::ranges::find(Current, id, &ServerQuest::Id);
    return found != Current.end() ? *found : nullptr;
}

void ServerQuests::Generate()
{
    const Settings& settings = Game::Settings();
    std::vector<const Quest*> candidates = Game::Static().Quests.All();
    // Without targets the upper bound of the clamp below would be -1, under its lower bound, which
    // std::clamp does not allow.
    std::erase_if(candidates, [](const Quest* quest) { return quest->Targets.empty(); });

    Current.clear();
    while (std::ssize(Current) < settings.QuestsPerDay && !candidates.empty())
    {
        const Quest* drawn = Random::Pick(candidates);
        std::erase(candidates, drawn);

        const std::int64_t nextTarget = std::int64_t{CompletedTargets.ValueOr(drawn->Id, -1)} + 1;
        // With three targets, no record gives -1 + 1 = 0, a last index of 1 gives 2, and a last
        // index of 2 gives 3, clamped to 2, so the last target repeats.
        const std::int64_t target = std::clamp<std::int64_t>(nextTarget, 0, std::ssize(drawn->Targets) - 1);
        ServerQuest& quest = *Current.emplace_back(std::make_shared<ServerQuest>());
        quest.Id = drawn->Id;
        quest.NeedCount = drawn->Targets[target].NeedCount;
        quest.Reward = drawn->Reward;
    }
    TimeEnd = GameTime::Now() + settings.QuestsRefreshTime;
    RewardForAll = settings.QuestsRewardForAll;
}

void ServerQuests::OnPlayerCarryProduct()
{
    Count(QuestType::CARRY_PRODUCT);
}

void ServerQuests::OnPlayerCollectTrash()
{
    Count(QuestType::TRASH_COLLECT);
}

void ServerQuests::OnEarnMoney(int value)
{
    Count(QuestType::EARN_MONEY, value);
}

void ServerQuests::OnHirePorter()
{
    Count(QuestType::HIRE_PORTER);
}

void ServerQuests::OnSellProduct()
{
    Count(QuestType::SELL_PRODUCT);
}

void ServerQuests::OnSpeedBoosterUsed()
{
    Count(QuestType::SPEED_BOOST);
}

void ServerQuests::OnUpgradeMapObject()
{
    Count(QuestType::UNLOCK_AREA);
}

void ServerQuests::OnUpgradePorter()
{
    Count(QuestType::UPGRADE_PORTER);
}

void ServerQuests::OnUpgradePlayer()
{
    Count(QuestType::UPGRADE_PLAYER);
}

void ServerQuests::OnSellProductInVip()
{
    Count(QuestType::SELL_VIP);
}

void ServerQuests::Count(int questId, int amount)
{
    if (const auto quest = GetCurrentQuestById(questId))
        quest->AddValue(amount);
}

void ServerQuests::Describe(Fields<ServerQuests>& fields)
{
    fields.Add("etm", &ServerQuests::TimeEnd);
    fields.Add("completed", &ServerQuests::CompletedTargets);
    // GetCurrentQuestById reads the id through each pointer, so a null entry must not get in.
    fields.Add<WithoutNulls>("q", &ServerQuests::Current);
    fields.Add<NullWhenEmpty>("rwrd_all", &ServerQuests::RewardForAll, Write::Always);
}

}
