#pragma once

#include "engine/async/Signal.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tillwave
{

struct NotificationChannel
{
    static constexpr int IMPORTANCE_HIGH = 4;

    std::string Id;
    std::string Name;
    std::string Description;
    int Importance = IMPORTANCE_HIGH;
};

struct LocalNotification
{
    int Id = 0;
    std::string Channel;
    std::string Title;
    std::string Text;
    std::int64_t FireTime = 0;
    std::string SmallIcon;
    std::string LargeIcon;
    bool CancelOnTap = false;
    std::string IntentData;
};

/// Notifications that the device shows by itself at a set time, also when the game is not running.
class LocalNotifications
{
public:
    /// A notification came due while the game was running.
    Signal<const LocalNotification&> Received;

    virtual ~LocalNotifications() = default;

    virtual bool HasPermission() const = 0;
    virtual void RequestPermission() = 0;

    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Replaces a scheduled notification with the same id.
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;

    /// The notification whose tap opened the game.
    virtual std::optional<LocalNotification> LastIntent() const = 0;
};

}
