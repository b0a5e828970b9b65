/*
 * Takes the calls the game makes to its attribution, analytics and app-event SDKs and keeps them
 * in memory for inspection. Three classes join an SDK interface to `AnalyticsSink`: the game calls
 * through the interface, and a test reads the events, user id and start count back through the
 * sink. The tracking class keeps no such record and instead answers from public fields that can be
 * set beforehand, plus an id derived from the installation folder.
 */
#pragma once

#include "platform/analytics/AnalyticsSdks.h"
#include "platform/analytics/Tracking.h"
#include "platform/standins/StandIn.h"

#include <deque>

/// Analytics that go nowhere: three sinks that remember what they get, and the advertising id.
namespace tillwave
{

class AnalyticsSink : public StandIn
{
public:
    struct Event
    {
        std::string Name;

        /// A JSON object.
        RawJson Parameters;
    };

    Outcome Starting = Outcome::Normal;

    /// The latest ones, oldest first.
    const std::deque<Event>& Events() const { return events; }
    // This refers to the live field, so a later `SetUserId` or `SetCustomerUserId` changes what
    // the caller sees. Copy it to compare before and after.
    const std::string& UserId() const { return userId; }

    /// How often the game has started the SDK.
    int Starts() const { return starts; }

protected:
    void Record(const std::string& name, RawJson parameters);

    std::deque<Event> events;
    std::string userId;
    int starts = 0;
};

class DesktopAttribution : public AttributionSdk, public AnalyticsSink
{
public:
    explicit DesktopAttribution(const std::filesystem::path& folder) : installId(InstallationId(folder, "install")) {}

    void SetDebug(bool value) override { debug = value; }
    void Start(const std::string& devKey, const std::string& appId, Ref<AttributionListener> listener) override;
    void StartAdRevenue() override { takesAdRevenue = true; }

    // The id is ready from construction on but stays hidden while `starts` is 0, so code that asks
    // too early gets an empty string.
    std::string InstallId() const override { return starts > 0 ? installId : std::string(); }
    void SetCustomerUserId(const std::string& uid) override { userId = uid; }
    void SendEvent(const std::string& name, const TextParameters& parameters) override;

    /// Recorded as the event "ad_revenue".
    void LogAdRevenue(const AdRevenue& revenue) override;

private:
    std::string installId;
    bool debug = false;
    bool takesAdRevenue = false;
};

class DesktopAnalytics : public AnalyticsSdk, public AnalyticsSink
{
public:
    void CheckAndFixDependencies(std::function<void(const std::string&)> done) override;

    void SetCollectionEnabled(bool enabled) override { collecting = enabled; }
    void SetSessionTimeout(std::chrono::seconds timeout) override { sessionTimeout = timeout; }
    void SetUserId(const std::string& uid) override { userId = uid; }
    void LogEvent(const std::string& name, const Parameters& parameters) override;
    void ResetData() override;

    std::chrono::seconds SessionTimeout() const { return sessionTimeout; }

private:
    bool collecting = true;
    // Zero until the game sets a timeout.
    std::chrono::seconds sessionTimeout{0};
};

class DesktopAppEvents : public AppEventsSdk, public AnalyticsSink
{
public:
    // Replaces the whole list; ids from an earlier call are dropped.
    void SetAppIds(const std::vector<std::string>& value) override { appIds = value; }
    void Initialize(std::function<void()> done) override;
    bool IsInitialized() const override { return initialized; }

    /// Recorded as the event "activate_app".
    void ActivateApp() override { LogAppEvent("activate_app", {}); }
    void LogAppEvent(const std::string& name, const OrderedMap<std::string, RawJson>& parameters) override;

private:
    std::vector<std::string> appIds;
    bool initialized = false;
};

class DesktopTracking : public Tracking, public StandIn
{
public:
    /// Anything but `Normal` is an id service that does not work.
    Outcome Reading = Outcome::Normal;
    // `Status` returns this as it stands, so a change shows at the next call.
    TrackingStatus Permission = TrackingStatus::Authorized;

    explicit DesktopTracking(const std::filesystem::path& folder) : id(InstallationId(folder, "advertising")) {}

    std::optional<std::string> AdvertisingId() const override;
    TrackingStatus Status() const override { return Permission; }
    void RequestAuthorization(std::function<void(TrackingStatus)> done) override;

private:
    std::string id;
};

}
