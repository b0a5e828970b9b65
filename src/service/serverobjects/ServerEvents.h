// Records of the server's leagues, marathons and scheduled events. The game carries them without acting on them.
#pragma once

#include "engine/base/Fields.h"
#include "service/serverobjects/ItemCount.h"
#include "service/serverobjects/ServerUser.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

struct ServerAdmin
{
    // Absent, false and true are three states. Testing the optional itself tells only whether a
    // value came, so check that first and then read the value.
    std::optional<bool> LevelResult;

    static void Describe(Fields<ServerAdmin>& fields);
};

struct ServerLeaguesInfo
{
    int LeagueScores = 0;

    static void Describe(Fields<ServerLeaguesInfo>& fields);
};

struct ServerUserCardCollections
{
    // An entry can be present with the value false, so look at the value and not only at the key.
    OrderedMap<int, bool> OppenedCollections;

    static void Describe(Fields<ServerUserCardCollections>& fields);
};

struct ServerMarathon
{
    std::vector<ItemCount> UserReward;
    std::vector<std::vector<ItemCount>> OtherReward;
    /// An ad point id.
    std::optional<int> AdType;
    // Has no default: an absent multiplier is neither 0 nor 1, and a reader has to choose the
    // fallback.
    std::optional<int> Multiplier;
    std::int64_t LastReceiveTime = 0;

    static void Describe(Fields<ServerMarathon>& fields);
};

struct ServerGameTask
{
    int Id = 0;
    int NeedCount = 0;
    int Count = 0;
    std::vector<ItemCount> Reward;

    static void Describe(Fields<ServerGameTask>& fields);
};

struct ServerLastJackpotWinner
{
    std::int64_t WinTime = 0;
    std::string NickName;
    std::string Avatar;

    static void Describe(Fields<ServerLastJackpotWinner>& fields);
};

struct ServerReturnReward
{
    std::int64_t TimeWhen = 0;
    std::vector<ItemCount> Rewards;

    static void Describe(Fields<ServerReturnReward>& fields);
};

struct ServerScheduleItem
{
    int Id = 0;
    std::int64_t TimeStart = 0;
    std::int64_t TimeEnd = 0;
    std::string Type;
    // Optional, so that an absent value can be told from 0.
    std::optional<int> LocationId;
    std::optional<int> Level;
    std::optional<int> LevelNeed;
    std::string MinVer;
    std::optional<int> BankPosition;
    std::optional<int> BankPositionLevel;
    OrderedMap<std::string, std::vector<std::string>> EventsShouldBeDeactive;
    std::optional<ItemCount> StartReward;

    static void Describe(Fields<ServerScheduleItem>& fields);
};

// The constraint admits ServerScheduleItem itself and types publicly derived from it, so code on
// any schedule can use the base members. The items are held by value in their own type: copied
// into a vector of the base, a ServerHungerScheduleItem would lose its own fields.
template <std::derived_from<ServerScheduleItem> TSchedule>
struct ServerScheduleData
{
    std::vector<TSchedule> Schedule;

    static void Describe(Fields<ServerScheduleData>& fields) { fields.Add("schedule", &ServerScheduleData::Schedule); }
};

struct ServerHungerScheduleSettings
{
    std::optional<int> MinReward;
    std::optional<int> MaxReward;
    std::optional<int> ReturnPrc;
    std::optional<int> RandomStep;
    std::optional<std::int64_t> RoundTime;

    static void Describe(Fields<ServerHungerScheduleSettings>& fields);
};

// Its static Describe hides the one of the base, so the base keys are present only because this
// Describe takes them in itself.
struct ServerHungerScheduleItem : ServerScheduleItem
{
    std::optional<int> Players;
    std::optional<std::int64_t> Pause;
    std::vector<ItemCount> Reward;
    std::optional<int> NeedScore;
    std::optional<ServerHungerScheduleSettings> Settings;

    static void Describe(Fields<ServerHungerScheduleItem>& fields);
};

struct EventRoomData
{
    std::optional<int> ScheduleId;
    std::optional<std::int64_t> TimeStart;
    std::optional<std::int64_t> TimeEnd;
    // Nothing here keeps the keys of this map and LastActive in step, so look up each on its own.
    OrderedMap<std::string, int> UsersScores;
    OrderedMap<std::string, std::int64_t> LastActive;

    static void Describe(Fields<EventRoomData>& fields);
};

struct ServerEventData
{
    std::optional<int> Id;
    std::optional<ServerSocketChannel> Channel;
    // Absence has two levels: the room may be missing, and a room that is present may still lack
    // its schedule id and times.
    std::optional<EventRoomData> Room;

    static void Describe(Fields<ServerEventData>& fields);
};

}
