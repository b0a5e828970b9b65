/*
 * Carries the game's reminders to the device. The Android manager schedules them with the
 * platform's local notifications and logs received and tapped ones to the server, merging in the
 * data that was attached when they were scheduled. The Windows one passes its calls to the store's
 * social adapter and does nothing when a different adapter is in use.
 */
#include "mobile/notifications/MobileLocalNotificationsManager.h"

#include "core/Game.h"
#include "engine/base/Process.h"
#include "foundation/GameTime.h"
#include "mobile/notifications/MobileNotification.h"
#include "platform/notifications/LocalNotifications.h"
#include "service/ServerLogs.h"
#include "social/SocialNetwork.h"
#include "social/signin/WNDSAdapter.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

LocalNotifications& Notifications()
{
    return Process::Get<LocalNotifications>();
}

void RegisterChannel(const std::string& name)
{
    Notifications().RegisterChannel({name, name, name});
}

// Null when the game's current adapter is of another kind, so callers must check it.
WNDSAdapter* StoreAdapter()
{
    return dynamic_cast<WNDSAdapter*>(Game::Social().Adapter());
}

}

MobileLocalNotificationsManagerAndroid::MobileLocalNotificationsManagerAndroid()
{
    Notifications().Received.Add(this, [](const LocalNotification& notification) {
        // A received notification counts as opened only if the last tapped one has the same id:
        // 7001 received with 7001 tapped is opened, with 7000 tapped it is not.
        const std::optional<LocalNotification> tapped = Notifications().LastIntent();
        Report(notification, tapped && tapped->Id == notification.Id);
    });
}

void MobileLocalNotificationsManagerAndroid::AddNotificationToDeviceSchedule(const MobileNotificationSchedule& schedule)
{
    // A time that is already past, or is this very second, is skipped.
    if (GameTime::Now() >= schedule.Timestamp)
        return;
    const MobileNotificationDataBase& data = *schedule.Data;
    // Android does not show a notification whose channel does not exist, so the channel is
    // registered before scheduling.
    RegisterChannel(data.Channel());
    // IntentData travels with the notification and comes back in Report, where lang_key and type
    // become parameters of the log entry.
    Notifications().Schedule({.Id = schedule.NotificationId,
                              .Channel = data.Channel(),
                              .Title = data.Title(),
                              .Text = data.Text(),
                              .FireTime = schedule.Timestamp,
                              .SmallIcon = data.SmallIcon(),
                              .LargeIcon = data.BigIcon(),
                              .CancelOnTap = true,
                              .IntentData = JsonText({{"lang_key", data.Key()}, {"type", data.Name()}})});
}

void MobileLocalNotificationsManagerAndroid::CancelNotifications()
{
    Notifications().CancelAll();
}

void MobileLocalNotificationsManagerAndroid::CancelNotification(int id)
{
    Notifications().Cancel(id);
}

void MobileLocalNotificationsManagerAndroid::CheckOpenedByNotification()
{
    // The intent itself shows that there was a tap, so opened is true here without comparing ids.
    if (const std::optional<LocalNotification> tapped = Notifications().LastIntent())
        Report(*tapped, true);
}

void MobileLocalNotificationsManagerAndroid::AskPermissions()
{
    // A default notification is made just for its channel name, which is the same for every
    // notification.
    RegisterChannel(MobileNotificationDataBase().Channel());
}

void MobileLocalNotificationsManagerAndroid::Report(const LocalNotification& notification, bool opened)
{
    Log::Info("[LocalNotifications] Received a new message");
    Log::Info(fmt::format("[LocalNotifications] channel_id: {}, title: {}, body: {}, data: {}, opened: {}",
                          notification.Channel, notification.Title, notification.Text, notification.IntentData,
                          opened));

    // Members of the intent data are added to these three and replace any of the same name.
    Json parameters{{"notif_type", notification.Id}, {"channel_id", notification.Channel}, {"opened", opened}};
    // Unreadable intent data costs only the extra members; the entry is still sent with the basic
    // ones.
    try
    {
        if (!notification.IntentData.empty())
            JsonAccess::ReadMembers(ParseJson(notification.IntentData),
                                    [&](const std::string& key, const Json& value) { parameters[key] = value; });
    }
    catch (const JsonError& error)
    {
        Log::Warning(fmt::format("[LocalNotifications] The intent data is not a JSON object: {}", error.what()));
    }
    ServerLogs::SendLog("notif", parameters);
}

void MobileLocalNotificationsManagerWNDS::AddNotificationToDeviceSchedule(const MobileNotificationSchedule& schedule)
{
    // Only the text, time and id are handed over; title, icons and channel are not used here.
    if (WNDSAdapter* adapter = StoreAdapter())
        adapter->SendLocalNotification(schedule.Data->Text(), schedule.Timestamp, schedule.NotificationId);
}

void MobileLocalNotificationsManagerWNDS::CancelNotifications()
{
    if (WNDSAdapter* adapter = StoreAdapter())
        adapter->CancelAllLocalNotifications();
}

}
