#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// What a reminder says and when it is due.
namespace tillwave
{

struct Settings;

class MobileNotificationDataBase
{
public:
    virtual ~MobileNotificationDataBase() = default;

    virtual std::string Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    std::string Key() const { return Name() + "_title_1"; }
    std::string Channel() const { return "General"; }

    /// The game's name when there is no text for `Key`.
    std::string Title() const;
    virtual std::string Text() const;

    /// Game time; 0 for no notification.
    virtual std::int64_t Time() const { return time; }
    void SetTime(std::int64_t value) { time = value; }

    std::string SmallIcon() const { return smallIcon; }
    void SetSmallIcon(std::string value) { smallIcon = std::move(value); }
    virtual std::string BigIcon() const { return bigIcon; }
    void SetBigIcon(std::string value) { bigIcon = std::move(value); }

private:
    std::string name = "notification_default";
    std::int64_t time = 0;
    std::string smallIcon = "general_small";
    std::string bigIcon = "general";
};

/// Asks the player to come back after that many days; the first "day" is only an hour.
class MobileNotificationReturn : public MobileNotificationDataBase
{
public:
    explicit MobileNotificationReturn(int days) : days(days) {}

    std::string Name() const override { return "notification_return"; }
    std::string Text() const override;
    std::int64_t Time() const override;

private:
    int days;
};

/// Due in ten seconds, for trying notifications out.
class MobileNotificationTest : public MobileNotificationDataBase
{
public:
    std::string Name() const override { return "notification_test"; }
    std::int64_t Time() const override;
    std::string BigIcon() const override { return "test_big"; }
};

struct MobileNotificationSchedule
{
    int NotificationId = 0;
    std::int64_t Timestamp = 0;
    std::shared_ptr<const MobileNotificationDataBase> Data;

    void AddMinTime(const Settings& settings, std::int64_t now);

    /// Seconds that a time zone is ahead of UTC at a Unix time.
    using UtcOffsetAt = std::function<int(std::int64_t)>;

    /// Moves a time in the night to the next morning of that zone, read with the offset in force at each moment.
    void ClampNightTime(const Settings& settings, const UtcOffsetAt& utcOffsetAt);
};

struct MobileNotification
{
    static constexpr int ID_MULTIPLIER = 1000;

    int Id = 0;
    std::shared_ptr<const MobileNotificationDataBase> Data;
    int RepeatCount = 0;
    int RepeatInterval = 86400;

    /// One for the first time, and one for each repeat.
    std::vector<MobileNotificationSchedule> GetSchedules() const;
    std::vector<int> GetIds() const;
};

}
