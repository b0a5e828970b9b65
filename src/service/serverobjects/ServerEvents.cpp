/*
 * Maps the league, marathon, schedule and event room records to their JSON keys. Each Describe
 * only pairs a key with a member; no value is checked or changed here. Lists and maps that pass
 * through NullWhenEmpty are written as null when they are empty, while reading goes through the
 * ordinary reader. The hunger schedule item builds on the plain schedule item and takes in its
 * keys.
 */
#include "service/serverobjects/ServerEvents.h"

#include "service/serverobjects/NullWhenEmpty.h"

namespace tillwave
{

void ServerAdmin::Describe(Fields<ServerAdmin>& fields)
{
    fields.Add("level_result", &ServerAdmin::LevelResult);
}

void ServerLeaguesInfo::Describe(Fields<ServerLeaguesInfo>& fields)
{
    fields.Add("royal_score", &ServerLeaguesInfo::LeagueScores, Write::Always);
}

void ServerUserCardCollections::Describe(Fields<ServerUserCardCollections>& fields)
{
    fields.Add("op", &ServerUserCardCollections::OppenedCollections);
}

void ServerMarathon::Describe(Fields<ServerMarathon>& fields)
{
    // A marathon without rewards is written with null here, not with an empty list. For
    // OtherReward only the outer list counts: one that holds a single empty inner list is not
    // empty itself and is written as a list.
    fields.Add<NullWhenEmpty>("user_reward", &ServerMarathon::UserReward, Write::Always);
    fields.Add<NullWhenEmpty>("other_reward", &ServerMarathon::OtherReward, Write::Always);
    // The key says "point" because the value is an ad point id, whatever the member name suggests.
    fields.Add("point", &ServerMarathon::AdType, Write::Always);
    fields.Add("x", &ServerMarathon::Multiplier, Write::Always);
    fields.Add("last_tm", &ServerMarathon::LastReceiveTime, Write::Always);
}

void ServerGameTask::Describe(Fields<ServerGameTask>& fields)
{
    fields.Add("id", &ServerGameTask::Id);
    fields.Add("need_cnt", &ServerGameTask::NeedCount);
    fields.Add("cnt", &ServerGameTask::Count);
    fields.Add("rwrd", &ServerGameTask::Reward);
}

void ServerLastJackpotWinner::Describe(Fields<ServerLastJackpotWinner>& fields)
{
    fields.Add("tm", &ServerLastJackpotWinner::WinTime);
    fields.Add("nick", &ServerLastJackpotWinner::NickName);
    fields.Add("avatar", &ServerLastJackpotWinner::Avatar);
}

void ServerReturnReward::Describe(Fields<ServerReturnReward>& fields)
{
    fields.Add("tm", &ServerReturnReward::TimeWhen, Write::Always);
    fields.Add<NullWhenEmpty>("reward", &ServerReturnReward::Rewards, Write::Always);
}

void ServerScheduleItem::Describe(Fields<ServerScheduleItem>& fields)
{
    fields.Add("id", &ServerScheduleItem::Id);
    fields.Add("stime", &ServerScheduleItem::TimeStart);
    fields.Add("etime", &ServerScheduleItem::TimeEnd);
    fields.Add("type", &ServerScheduleItem::Type);
    fields.Add("loc", &ServerScheduleItem::LocationId);
    fields.Add("lvl", &ServerScheduleItem::Level);
    fields.Add("need_lvl", &ServerScheduleItem::LevelNeed);
    fields.Add("min_ver", &ServerScheduleItem::MinVer);
    fields.Add("pos", &ServerScheduleItem::BankPosition);
    fields.Add("pos_moves", &ServerScheduleItem::BankPositionLevel);
    fields.Add("no_active", &ServerScheduleItem::EventsShouldBeDeactive);
    // The only key of this record that asks for Write::Always; the others leave that choice to the
    // default of Add.
    fields.Add("init_reward", &ServerScheduleItem::StartReward, Write::Always);
}

void ServerHungerScheduleSettings::Describe(Fields<ServerHungerScheduleSettings>& fields)
{
    fields.Add("min_reward", &ServerHungerScheduleSettings::MinReward);
    fields.Add("max_reward", &ServerHungerScheduleSettings::MaxReward);
    fields.Add("return_prc", &ServerHungerScheduleSettings::ReturnPrc);
    fields.Add("random_step", &ServerHungerScheduleSettings::RandomStep);
    fields.Add("round_time", &ServerHungerScheduleSettings::RoundTime);
}

void ServerHungerScheduleItem::Describe(Fields<ServerHungerScheduleItem>& fields)
{
    // Binds the base record's keys next to the ones below. A key added here must therefore differ
    // from those of ServerScheduleItem, as "reward" does from "init_reward".
    fields.Inherit<ServerScheduleItem>();
    fields.Add("players", &ServerHungerScheduleItem::Players);
    fields.Add("pause", &ServerHungerScheduleItem::Pause);
    fields.Add("reward", &ServerHungerScheduleItem::Reward);
    // The key and the member name differ. The member can be renamed freely, but the key is part of
    // the exchanged format.
    fields.Add("steps", &ServerHungerScheduleItem::NeedScore);
    fields.Add("settings", &ServerHungerScheduleItem::Settings);
}

void EventRoomData::Describe(Fields<EventRoomData>& fields)
{
    fields.Add("sid", &EventRoomData::ScheduleId, Write::Always);
    fields.Add("stm", &EventRoomData::TimeStart, Write::Always);
    fields.Add("etm", &EventRoomData::TimeEnd, Write::Always);
    fields.Add<NullWhenEmpty>("sc", &EventRoomData::UsersScores, Write::Always);
    fields.Add<NullWhenEmpty>("last", &EventRoomData::LastActive, Write::Always);
}

void ServerEventData::Describe(Fields<ServerEventData>& fields)
{
    fields.Add("id", &ServerEventData::Id, Write::Always);
    // The key is plural, yet the member holds at most one channel, not a list.
    fields.Add("channels", &ServerEventData::Channel, Write::Always);
    fields.Add("room", &ServerEventData::Room, Write::Always);
}

}
