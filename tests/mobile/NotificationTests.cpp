/*
 * Checks the reminders that the phone schedules while the game is away, and the push token that
 * the game sends to its server. The first two tests call ClampNightTime directly with times built
 * by At; the others run a game, pause or restart it, and look at what the phone holds or the
 * server received. Expected times are UTC seconds, written as local times at a fixed offset.
 */
#include "core/Game.h"
#include "foundation/Settings.h"
#include "mobile/PhoneGame.h"
#include "mobile/notifications/MobileNotification.h"
#include "platform/standins/DesktopNotifications.h"
#include "player/UserData.h"
#include "player/UserSettings.h"

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;

// Local time runs three hours ahead of UTC.
constexpr int UTC_OFFSET = 3 * 3600;

/// A local time on one of the days from some midnight on.
constexpr std::int64_t At(int day, int hour, int minute = 0, int second = 0)
{
    // Taking the offset away turns local time into UTC: At(0, 8) is 1,753,920,000 + 28,800 -
    // 10,800 = 1,753,938,000, which is 05:00 UTC.
    return (20'300 + day) * std::int64_t{86400} + hour * 3600 + minute * 60 + second - UTC_OFFSET;
}

DesktopNotifications& Phone()
{
    return Process::Get<DesktopNotifications>();
}

TEST(Reminder, MovesOutOfTheNight)
{
    // Reminders may fire from Start up to, but not including, End; others move to the next Start.
    // With 8 and 8 the window is empty, so 12:05 goes to the next morning. With 22 and 8 it spans
    // midnight, so 03:00 stays and 12:05 waits until 22:00. With Separate, both times at 45:30
    // past the hour land on 08:38 instead of 08:00.
    const struct
    {
        int Start;
        int End;
        bool Separate;
        std::int64_t Due;
        std::int64_t Moved;
    } cases[] = {
        {8, 22, false, At(0, 21, 59, 59), At(0, 21, 59, 59)},
        {8, 22, false, At(0, 22, 30), At(1, 8)},
        {8, 22, false, At(0, 7, 10, 5), At(0, 8)},
        {8, 22, true, At(0, 0, 45, 30), At(0, 8, 38)},
        {8, 22, true, At(0, 23, 45, 30), At(1, 8, 38)},
        {8, 8, false, At(0, 12, 5), At(1, 8)},
        {22, 8, false, At(0, 3), At(0, 3)},
        {22, 8, false, At(0, 12, 5), At(0, 22)},
    };
    for (const auto& each : cases)
    {
        Settings settings;
        settings.NotifyStart = each.Start;
        settings.NotifyEnd = each.End;
        settings.NotifyStartSeparate = each.Separate;
        MobileNotificationSchedule schedule{.Timestamp = each.Due};
        schedule.ClampNightTime(settings, [](std::int64_t) { return UTC_OFFSET; });
        // The distance from the start of the array is the index of the failing case, which works
        // because each is a reference into it.
        EXPECT_EQ(schedule.Timestamp, each.Moved) << "case " << &each - cases;
    }
}

TEST(Reminder, IsReadInTheOffsetOfItsOwnDayAcrossAChangeOfTheClocks)
{
    constexpr int HOUR = 3600;
    // The clocks go an hour forward, or back, at 03:00 on the first day.
    const auto changing = [](int shift) {
        // From that moment the offset is four hours for a shift of 1 and two hours for -1.
        return [shift](std::int64_t moment) { return UTC_OFFSET + (moment >= At(1, 3) ? shift * HOUR : 0); };
    };
    // At always reckons with the old offset, so 08:00 by the new clock is At(3, 8) - HOUR after a
    // step forward and At(2, 9) after a step back.
    const struct
    {
        int Shift;
        std::int64_t Due;
        std::int64_t Moved;
    } cases[] = {
        // 21:30 by the evening's clock, 22:30 by that night's.
        {1, At(2, 21, 30), At(3, 8) - HOUR},
        // 08:30 by the evening's clock, 07:30 by that morning's.
        {-1, At(2, 8, 30), At(2, 9)},
        // Moved from before the change to a morning after it.
        {1, At(1, 1, 30), At(1, 8) - HOUR},
        {-1, At(1, 1, 30), At(1, 9)},
        {1, At(2, 12), At(2, 12)},
    };
    for (const auto& each : cases)
    {
        MobileNotificationSchedule schedule{.Timestamp = each.Due};
        // Relies on the default Settings having a window that opens at 8 and is closed by 22:30.
        schedule.ClampNightTime(Settings(), changing(each.Shift));
        EXPECT_EQ(schedule.Timestamp, each.Moved) << "case " << &each - cases;
    }
}

TEST(Reminders, AreScheduledOnLeavingAndClearedOnReturn)
{
    // Leaving at 21:30 brings the first reminder out at 08:00 the next morning, while the second
    // stays at 21:30 two days on. Its tolerance of 30 seconds covers the time that passes before
    // the pause.
    std::optional<TestGame> game(std::in_place, TestGameOptions{.Now = At(0, 21, 30), .UtcOffset = UTC_OFFSET});
    Engine::Get().SetPaused(true);
    const std::vector<LocalNotification> scheduled = Phone().Scheduled();
    ASSERT_EQ(scheduled.size(), 3u);
    EXPECT_EQ(scheduled[0].FireTime, At(1, 8));
    EXPECT_NEAR(scheduled[1].FireTime, At(2, 21, 30), 30);
    EXPECT_EQ(scheduled[2].Id, 3000);
    for (const LocalNotification& reminder : scheduled)
        EXPECT_FALSE(reminder.Title.starts_with('@') || reminder.Text.starts_with('@')) << reminder.Text;
    Engine::Get().SetPaused(false);
    game->Wait(1);
    EXPECT_THAT(Phone().Scheduled(), IsEmpty());

    Restart(game, {.Until = StartUntil::Hosted});
    ASSERT_EQ(Phone().Scheduled().size(), 3u);
    // The tap comes before Start(), so the load finds it and reports the reminder as opened,
    // besides clearing the schedule.
    Phone().Tap(Phone().Scheduled().front());
    game->Start();
    EXPECT_THAT(Phone().Scheduled(), IsEmpty());
    EXPECT_THAT(EventsAtServer(*game, "notif"),
                ElementsAre(Json::parse(R"({"notif_type": 1000, "channel_id": "General", "opened": true,
                    "lang_key": "notification_return_title_1", "type": "notification_return"})")));

    Game::User().Settings().SetIsNotificationsOn(false);
    Engine::Get().SetPaused(true);
    EXPECT_THAT(Phone().Scheduled(), IsEmpty());
}

TEST(Reminders, BadIntentDataDoesNotStopTheLoad)
{
    TestGame game({.Until = StartUntil::Hosted});
    // The array is cut short and cannot be parsed. The opening must still be reported once.
    Phone().Tap({.Id = 1000, .IntentData = "[1, 2"});
    game.Start();
    EXPECT_EQ(EventsAtServer(game, "notif").size(), 1u);
}

TEST(PushToken, ReachesTheServerWheneverItChanges)
{
    TestGame game;
    Process::Get<DesktopPushMessaging>().ChangeToken("second-token");
    game.Wait(1);
    std::vector<std::string> tokens;
    // An absent token and a null one both count as none, so commands sent for other reasons are
    // skipped.
    for (const Json& command : CommandsAtServer(game, "uname"))
        if (!command.value("fcm_token", Json()).is_null())
            tokens.push_back(command["fcm_token"]);
    EXPECT_THAT(tokens, ElementsAre(testing::SizeIs(32), "second-token"));
}

TEST(PushToken, TravelsWithTheTimeZoneEvenOnUtc)
{
    // The zone is the minutes to add to local time to reach UTC: three hours ahead gives -180. On
    // UTC it must be sent as 0, since a missing zone would read as null and not match.
    for (const auto& [offset, minutes] : {std::pair{0, 0}, {3 * 3600, -180}})
    {
        TestGame game({.UtcOffset = offset});
        std::vector<Json> zones;
        for (const Json& command : CommandsAtServer(game, "uname"))
            if (!command.value("fcm_token", Json()).is_null())
                zones.push_back(command.value("tz", Json()));
        EXPECT_THAT(zones, ElementsAre(Json(minutes))) << offset;
    }
}

}
}
