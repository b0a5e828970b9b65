/*
 * Keeps local notifications in a list mirrored to a JSON file, and simulates push permission and
 * tokens. Each change to the list is followed by `Save`, and a timer calls `DeliverDue`, which
 * takes due entries off the list and emits them through `Received`. The push class stores nothing
 * on disk and answers after a delay, as `Answering` tells it.
 */
#include "platform/standins/DesktopNotifications.h"

#include "engine/async/Schedule.h"
#include "engine/base/Fields.h"
#include "engine/base/Files.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

// Adds the JSON field names without adding data, so the loaded entries can be pushed into a list
// of plain `LocalNotification` objects.
struct StoredNotification : LocalNotification
{
    static void Describe(Fields<StoredNotification>& fields)
    {
        fields.Add("id", &LocalNotification::Id);
        fields.Add("channel", &LocalNotification::Channel);
        fields.Add("title", &LocalNotification::Title);
        fields.Add("text", &LocalNotification::Text);
        fields.Add("time", &LocalNotification::FireTime);
        fields.Add("smallIcon", &LocalNotification::SmallIcon);
        fields.Add("largeIcon", &LocalNotification::LargeIcon);
        fields.Add("cancelOnTap", &LocalNotification::CancelOnTap);
        fields.Add("intent", &LocalNotification::IntentData);
    }
};

bool IsDue(const LocalNotification& notification)
{
    return notification.FireTime <= Time::UnixSeconds();
}

}

DesktopNotifications::DesktopNotifications(const std::filesystem::path& folder) : file(folder / "notifications.json")
{
    // A missing file reads as an empty list, and unreadable JSON costs the old schedule but not
    // the start of the game. Entries that came due in the meantime are skipped here, and stay in
    // the file until the next `Save`.
    try
    {
        for (const auto& stored : FromJsonText<std::vector<StoredNotification>>(Files::ReadKept(file).value_or("[]")))
            if (!IsDue(stored))
                scheduled.push_back(stored);
    }
    catch (const JsonError& error)
    {
        Log::Warning(fmt::format("The test notifications start afresh: {}", error.what()));
    }
    // Looks once a second on the real clock, so a delivery can come about a second after its
    // `FireTime`.
    Schedule::Every(
        this, 1, [this] { DeliverDue(); }, Clock::Real);
}

void DesktopNotifications::RequestPermission()
{
    // `HasPermission` still says false right after this call.
    Later([this] { permitted = true; });
}

void DesktopNotifications::Schedule(const LocalNotification& notification)
{
    // Checked first, so a refused notification leaves the list and the file as they were.
    if (!channels.contains(notification.Channel))
        throw std::invalid_argument("No notification channel " + notification.Channel);
    // An id stands at most once in the list: scheduling id 7 again replaces the earlier 7 and
    // moves it to the end.
    std::erase_if(scheduled, [&](const LocalNotification& other) { return other.Id == notification.Id; });
    scheduled.push_back(notification);
    Save();
}

void DesktopNotifications::Cancel(int id)
{
    if (std::erase_if(scheduled, [id](const LocalNotification& other) { return other.Id == id; }))
        Save();
}

void DesktopNotifications::CancelAll()
{
    if (!std::exchange(scheduled, {}).empty())
        Save();
}

void DesktopNotifications::DeliverDue()
{
    // Walks a copy, because `Cancel` erases from `scheduled` inside the loop and a listener may
    // change it too.
    for (const LocalNotification& notification : std::vector(scheduled))
    {
        if (!IsDue(notification))
            continue;
        // Must come before `Emit`: a listener that schedules the same id again would otherwise
        // have its new entry erased.
        Cancel(notification.Id);
        Received.Emit(notification);
    }
}

void DesktopNotifications::Save() const
{
    std::vector<StoredNotification> stored;
    for (const LocalNotification& notification : scheduled)
        stored.push_back({notification});
    try
    {
        Files::Replace(file, ToJsonText(stored));
    }
    catch (const std::system_error& error)
    {
        // The list in memory stays in force for this run; a later `Save` writes it whole again.
        Log::Warning(fmt::format("The test notifications are not saved: {}", error.what()));
    }
}

void DesktopPushMessaging::RequestPermission(std::function<void(const PushOutcome&)> done)
{
    PushOutcome outcome{.Cancelled = Answering == Outcome::Cancel};
    if (Answering == Outcome::Fail)
        outcome.Errors.push_back({"Unknown", "The permission could not be asked for"});
    Answer(Answering, [done, outcome](bool) { done(outcome); });
}

Promise<std::string> DesktopPushMessaging::RequestToken()
{
    const Promise<std::string> requested;
    // Reads `token` when the answer is due, so a `ChangeToken` during the delay is already
    // included.
    Answer(Answering, [this, requested](bool given) { given ? requested.Resolve(token) : requested.Reject(); });
    return requested;
}

void DesktopPushMessaging::ChangeToken(std::string value)
{
    token = std::move(value);
    // Emits the token held at that moment: changing to "a" and at once to "b" emits "b" twice.
    Later([this] { TokenChanged.Emit(token); });
}

}
