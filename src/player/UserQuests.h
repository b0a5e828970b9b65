#pragma once

#include <memory>

namespace tillwave
{

class ServerQuests;

/// The daily quests. Progress is counted on the stored record by whoever makes it; this pays the rewards.
class UserQuests
{
public:
    explicit UserQuests(std::shared_ptr<ServerQuests> data) : data(std::move(data)) {}

    ServerQuests& Data() const { return *data; }
    void SetData(std::shared_ptr<ServerQuests> record) { data = std::move(record); }

    /// A reward is waiting.
    bool NeedNotification() const;

    /// Draws a new set of quests.
    void Generate();

    /// Nothing happens for a reward that has been paid.
    void GetRewardForQuest(int questId);
    void GetRewardForAll();

private:
    std::shared_ptr<ServerQuests> data;
};

}
