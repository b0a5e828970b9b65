#pragma once

#include "engine/async/Lifetime.h"

namespace tillwave
{

struct LocalNotification;
struct MobileNotificationSchedule;

/// The device's side of the reminders. It listens to the device for as long as it exists.
class MobileLocalNotificationsManager : public Lifetime
{
public:
    virtual ~MobileLocalNotificationsManager() = default;

    virtual void AddNotificationToDeviceSchedule(const MobileNotificationSchedule& schedule) = 0;

    /// All of the game's, scheduled or shown.
    virtual void CancelNotifications() = 0;

    // Not every device can do these.
    virtual void CancelNotification(int /*id*/) {}
    virtual void CheckOpenedByNotification() {}
    virtual void AskPermissions() {}
};

class MobileLocalNotificationsManagerAndroid : public MobileLocalNotificationsManager
{
public:
    MobileLocalNotificationsManagerAndroid();

    void AddNotificationToDeviceSchedule(const MobileNotificationSchedule& schedule) override;
    void CancelNotifications() override;
    void CancelNotification(int id) override;
    void CheckOpenedByNotification() override;
    void AskPermissions() override;

private:
    static void Report(const LocalNotification& notification, bool opened);
};

/// For the Windows store build, whose notifications go through its social adapter.
class MobileLocalNotificationsManagerWNDS : public MobileLocalNotificationsManager
{
public:
    void AddNotificationToDeviceSchedule(const MobileNotificationSchedule& schedule) override;
    void CancelNotifications() override;
};

}
