/*
 * Works out what reminders say and when they are due. A MobileNotification expands into one
 * schedule for the first time and one for each repeat, and each schedule can then be moved by
 * AddMinTime and ClampNightTime.
 */
#include "mobile/notifications/MobileNotification.h"

#include "core/Game.h"
#include "core/GameLocalization.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"

#include <algorithm>

#include <fmt/core.h>

namespace tillwave
{

using GameTime::ONE_DAY_SECONDS;
using GameTime::ONE_HOUR_SECONDS;

std::string MobileNotificationDataBase::Title() const
{
    // Falls back to the game's name if localization is not there yet, the key is missing or its
    // text is empty.
    const bool known = Game::HasLocalization() && Game::Localization().ContainsKey(Key());
    const std::string title = known ? Game::Localize(Key()) : "";
    return title.empty() ? Game::Localize("game_name") : title;
}

std::string MobileNotificationDataBase::Text() const
{
    return Game::Localize(Name() + "_desc_1");
}

std::string MobileNotificationReturn::Text() const
{
    return Game::Localize(fmt::format("{}_desc_{}", Name(), days));
}

std::int64_t MobileNotificationReturn::Time() const
{
    // One day gives now + 3600 seconds, three days give now + 259200.
    return GameTime::Now() + (days == 1 ? ONE_HOUR_SECONDS : days * ONE_DAY_SECONDS);
}

std::int64_t MobileNotificationTest::Time() const
{
    return Game::HasUser() ? GameTime::Now() + 10 : 0;
}

void MobileNotificationSchedule::AddMinTime(const Settings& settings, std::int64_t now)
{
    Timestamp = std::max(Timestamp, now + settings.NotifyMinSeconds);
}

void MobileNotificationSchedule::ClampNightTime(const Settings& settings, const UtcOffsetAt& utcOffsetAt)
{
    const std::int64_t start = settings.NotifyStart;
    const std::int64_t end = settings.NotifyEnd;
    const std::int64_t local = Timestamp + utcOffsetAt(Timestamp);
    const std::int64_t secondOfDay = local % ONE_DAY_SECONDS;
    const std::int64_t hour = secondOfDay / ONE_HOUR_SECONDS;
    // NotifyStart and NotifyEnd are hours. If the end is smaller, the allowed span crosses
    // midnight: 22 to 6 accepts 23 and 3, while 9 to 22 accepts 9 to 21.
    if (end < start ? hour >= start || hour < end : hour >= start && hour < end)
        return;

    // With a start of 9, hour 23 moves on by 9 - 23 + 24 = 10 hours, and hour 3 by 6 hours on the
    // same day.
    std::int64_t morning = local + (start - hour + (start < hour ? 24 : 0)) * ONE_HOUR_SECONDS;

    // Keeping most of the minutes spreads the players' returns over the first hour.
    const std::int64_t secondOfHour = secondOfDay % ONE_HOUR_SECONDS;
    // With the setting on, 10 seconds go for each full minute: 45:30 past the hour loses 450
    // seconds and becomes 38:00. Otherwise the result is the full hour.
    morning -= settings.NotifyStartSeparate ? secondOfHour / 60 * 10 : secondOfHour;

    // The clocks may have changed during the night, so the morning has an offset of its own.
    Timestamp = morning - utcOffsetAt(morning - utcOffsetAt(Timestamp));
}

std::vector<MobileNotificationSchedule> MobileNotification::GetSchedules() const
{
    std::int64_t time = Data->Time();
    if (time == 0)
        return {};
    std::vector<MobileNotificationSchedule> schedules;
    // The exchange uses the current time and moves it on by one interval for the next id.
    for (const int id : GetIds())
        schedules.push_back({id, std::exchange(time, time + RepeatInterval), Data});
    return schedules;
}

std::vector<int> MobileNotification::GetIds() const
{
    std::vector<int> ids;
    // The bound is inclusive, so Id 7 with two repeats gives 7000, 7001 and 7002. RepeatCount must
    // stay below ID_MULTIPLIER, or the ids run into those of the next Id.
    for (int repeat = 0; repeat <= RepeatCount; ++repeat)
        ids.push_back(Id * ID_MULTIPLIER + repeat);
    return ids;
}

}
