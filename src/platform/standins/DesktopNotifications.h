#pragma once

#include "platform/notifications/LocalNotifications.h"
#include "platform/notifications/PushMessaging.h"
#include "platform/standins/StandIn.h"

#include <set>
#include <vector>

namespace tillwave
{

/// Keeps the schedule in a file. Nothing appears on the desktop: a notification that comes due while the game runs is
/// reported as received, and the others lapse.
class DesktopNotifications : public LocalNotifications, public StandIn
{
public:
    explicit DesktopNotifications(const std::filesystem::path& folder);

    bool HasPermission() const override { return permitted; }
    void RequestPermission() override;

    void RegisterChannel(const NotificationChannel& channel) override { channels.insert(channel.Id); }

    /// Throws for a channel that is not registered.
    void Schedule(const LocalNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;

    std::optional<LocalNotification> LastIntent() const override { return tapped; }

    /// Acts as if the game had been opened by a tap on `notification`.
    void Tap(LocalNotification notification) { tapped = std::move(notification); }
    const std::vector<LocalNotification>& Scheduled() const { return scheduled; }

private:
    void DeliverDue();
    void Save() const;

    std::filesystem::path file;
    std::vector<LocalNotification> scheduled;
    std::set<std::string> channels;
    std::optional<LocalNotification> tapped;
    bool permitted = false;
};

class DesktopPushMessaging : public PushMessaging, public StandIn
{
public:
    Outcome Answering = Outcome::Normal;

    explicit DesktopPushMessaging(const std::filesystem::path& folder) : token(InstallationId(folder, "push")) {}

    void RequestPermission(std::function<void(const PushOutcome&)> done) override;
    Promise<std::string> RequestToken() override;

    void ChangeToken(std::string value);

private:
    std::string token;
};

}
