// The quests of the running period, as the profile stores them.
#pragma once

#include "engine/async/Reactive.h"
#include "engine/base/Fields.h"
#include "service/serverobjects/ItemCount.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tillwave
{

struct Quest;

class ServerQuest
{
public:
    int Id = 0;
    int NeedCount = 0;
    /// None once it has been claimed.
    std::optional<ItemCount> Reward;

    const tillwave::Quest* Quest() const;

    /// The progress, which stops at `NeedCount`.
    const Reactive<int>& Value() const { return value; }
    void AddValue(int amount);

    bool IsCompleted() const { return progress == NeedCount; }
    bool CanGetReward() const { return IsCompleted() && Reward; }
    bool NeedNotification() const { return CanGetReward(); }

    static void Describe(Fields<ServerQuest>& fields);

private:
    int progress = 0;
    Reactive<int> value;
};

class ServerQuests
{
public:
    std::int64_t TimeEnd = 0;
    /// Quest id to the index of the last target completed.
    OrderedMap<int, int> CompletedTargets;
    /// Never null.
    std::vector<std::shared_ptr<ServerQuest>> Current;
    /// Empty once it has been claimed.
    std::vector<ItemCount> RewardForAll;

    std::int64_t TimeLeft() const;
    bool NeedGenerateNewQuests() const { return TimeLeft() == 0 || Current.empty(); }
    std::shared_ptr<ServerQuest> GetCurrentQuestById(int id) const;

    /// Draws the quests of a new period.
    void Generate();

    // Each counts only while a quest of its kind is current.
    void OnPlayerCarryProduct();
    void OnPlayerCollectTrash();
    void OnEarnMoney(int value);
    void OnHirePorter();
    void OnSellProduct();
    void OnSpeedBoosterUsed();
    void OnUpgradeMapObject();
    void OnUpgradePorter();
    void OnUpgradePlayer();
    void OnSellProductInVip();

    static void Describe(Fields<ServerQuests>& fields);

private:
    void Count(int questId, int amount = 1);
};

}
