#pragma once

#include "engine/async/Lifetime.h"

#include <memory>
#include <string>

namespace tillwave
{

class MobileLocalNotificationsManager;
struct PushMessage;

/// Schedules the come-back reminders when the player leaves and clears them on return; also carries the device's push
/// token to the player's profile.
class MobileNotifications : public Lifetime
{
public:
    MobileNotifications();
    ~MobileNotifications();

    /// Once for the process.
    void Init();
    void Free();

    void ResendFirebaseToken();
    void ClearNotifications();
    void RegisterNotifications();

    /// Schedules the reminders without leaving the game.
    void Test() { RegisterNotifications(); }

    /// Reports a push message to the server.
    static void OnMessageReceived(const PushMessage& message);

private:
    void SetUpPush();
    void RequestToken();
    static void SetFirebaseToken(const std::string& token);

    std::unique_ptr<MobileLocalNotificationsManager> manager;
    Lifetime listening;
};

}
