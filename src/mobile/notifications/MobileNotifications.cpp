/*
 * Schedules come-back reminders on the device whenever the game loses focus or quits, and cancels
 * them when it regains focus or finishes loading. Each registration clears the old reminders and
 * plans them anew, so it can be repeated freely. Once Firebase is initialised, push messaging is
 * set up and its token is stored with the user, while received push messages are reported to the
 * server log. Init creates the manager that scheduling needs; after Free, registration does
 * nothing.
 */
#include "mobile/notifications/MobileNotifications.h"

#include "core/Game.h"
#include "core/GameReloader.h"
#include "engine/base/Process.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "mobile/analytics/GameFirebase.h"
#include "mobile/notifications/MobileLocalNotificationsManager.h"
#include "mobile/notifications/MobileNotification.h"
#include "platform/notifications/PushMessaging.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "service/ServerLogs.h"

#include <algorithm>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

void Note(const std::string& text)
{
    Log::Debug("[MobileNotifications] " + text);
}

// Collects the schedules for 1, 2 and 3 days, earliest first. The sort precedes the adjustments
// below, so the order follows the planned times, and equal times keep the order of their days.
std::vector<MobileNotificationSchedule> PlanReminders()
{
    std::vector<MobileNotificationSchedule> schedules;
    for (const int days : {1, 2, 3})
        std::ranges::copy(MobileNotification{days, std::make_shared<MobileNotificationReturn>(days)}.GetSchedules(),
                          std::back_inserter(schedules));
    std::ranges::stable_sort(schedules, {}, &MobileNotificationSchedule::Timestamp);

    // The quit handler does not wait for loading, so the settings may not exist yet; default ones
    // serve then.
    const Settings settings = Game::HasSettings() ? Game::Settings() : Settings();
    for (MobileNotificationSchedule& schedule : schedules)
    {
        // The minimum goes first, so that the night clamp works on the time it leaves.
        schedule.AddMinTime(settings, GameTime::Now());
        schedule.ClampNightTime(settings, Time::UtcOffsetAt);
    }
    return schedules;
}

void LogTaskCompletion(const PushOutcome& outcome, const std::string& operation)
{
    if (outcome.Cancelled)
        return Note(operation + " canceled.");
    Note(operation + (outcome.Errors.empty() ? " completed" : " encounted an error."));
    for (const PushOutcome::Error& error : outcome.Errors)
        Note((error.Code ? "Error." + *error.Code + ": " : "") + error.Text);
}

}

// Defined here because the header only forward-declares the manager, and unique_ptr needs the
// complete type to destroy it.
MobileNotifications::MobileNotifications() = default;
MobileNotifications::~MobileNotifications() = default;

void MobileNotifications::Init()
{
    Game::GameReloader().ApplicationFocus.Add(listening, [this] {
        if (Game::IsLoaded().Value())
            ClearNotifications();
    });
    Game::GameReloader().ApplicationUnFocus.Add(listening, [this] {
        if (Game::IsLoaded().Value())
            RegisterNotifications();
    });
    Game::ApplicationQuit().Add(listening, [this] { RegisterNotifications(); });

    manager = std::make_unique<MobileLocalNotificationsManagerAndroid>();
    manager->AskPermissions();
    GameFirebase::Instance().Init().Then(this, [this] { SetUpPush(); });
    Game::IsLoaded()
        .WhenEquals(true)
        .Then(listening,
              [this] {
                  ClearNotifications();
                  manager->CheckOpenedByNotification();
              })
        .Done();
}

void MobileNotifications::Free()
{
    manager.reset();
    listening.RenewLifetime();
}

void MobileNotifications::ClearNotifications()
{
    if (manager)
        manager->CancelNotifications();
    Note("Notifications Cleared");
}

void MobileNotifications::RegisterNotifications()
{
    if (!manager)
        return;
    // Runs before the setting is checked, so a player who switched notifications off also loses
    // those scheduled earlier. It also keeps an unfocus followed by a quit from scheduling
    // everything twice.
    ClearNotifications();
    // Without a user or its parts the choice cannot be read, and the reminders are scheduled.
    if (Game::HasUser() && Game::User().HasParts() && !Game::User().Settings().IsNotificationsOn())
        return;
    for (const MobileNotificationSchedule& schedule : PlanReminders())
    {
        manager->AddNotificationToDeviceSchedule(schedule);
        Note(fmt::format("Notification registered: id {} {} {}", schedule.NotificationId, schedule.Data->Name(),
                         Utils::LocalTimeText(schedule.Timestamp, "%F %T")));
    }
}

void MobileNotifications::SetUpPush()
{
    PushMessaging& push = Process::Get<PushMessaging>();
    // Subscribed before the first request, so a change during it is not missed.
    // ResendFirebaseToken skips this step, which would add another handler.
    push.TokenChanged.Add(this, SetFirebaseToken);
    Note("Push messaging is initialised");
    push.RequestPermission([](const PushOutcome& outcome) { LogTaskCompletion(outcome, "RequestPermissionAsync"); });
    RequestToken();
}

void MobileNotifications::ResendFirebaseToken()
{
    GameFirebase::Instance().Init().Then(this, [this] {
        Note("Only the token is requested");
        RequestToken();
    });
}

void MobileNotifications::RequestToken()
{
    Process::Get<PushMessaging>().RequestToken().Then(this, &SetFirebaseToken);
}

void MobileNotifications::SetFirebaseToken(const std::string& token)
{
    Note("Received Registration Token: ");
    // An empty token, or one that arrives before there is a user, is dropped; ResendFirebaseToken
    // can ask for it again.
    if (!token.empty() && Game::HasUser())
        Game::User().RegisterData().SetPushToken(token);
}

void MobileNotifications::OnMessageReceived(const PushMessage& message)
{
    Json parameters;
    if (message.Notification)
    {
        parameters["title"] = message.Notification->Title;
        parameters["body"] = message.Notification->Body;
        if (message.Notification->ChannelId)
            parameters["channel_id"] = *message.Notification->ChannelId;
    }
    parameters["opened"] = message.Opened;
    if (!message.From.empty())
        parameters["from"] = message.From;
    if (message.Link)
        parameters["link"] = *message.Link;
    // Copied last, so a data entry called "title" or "from" replaces the value set above.
    for (const auto& [key, value] : message.Data)
        parameters[key] = value;
    ServerLogs::SendLog("notif", parameters);
}

}
