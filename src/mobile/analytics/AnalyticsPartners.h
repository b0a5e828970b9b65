/*
 * Puts the analytics SDKs behind one interface, so that batches from the server reach each of them
 * the same way. Single events go through a HandleEvent of each partner's own, since the type of
 * their values differs.
 */
#pragma once

#include "engine/base/Fields.h"
#include "mobile/analytics/MobileAnalytics.h"
#include "platform/analytics/AnalyticsSdks.h"

/// One partner for each analytics SDK.
namespace tillwave
{

struct AdImpression;

/// An analytics event that the server has chosen.
template <class Value>
struct ServerEvent
{
    std::string EventName;
    // Strings for AppsFlyer and Firebase, raw JSON for Facebook, which hands the values on
    // unconverted.
    OrderedMap<std::string, Value> EventData;

    // Ties the JSON names to the fields: {"ev_name": "win", "ev_data": {"level": "5"}} becomes the
    // event win with one parameter.
    static void Describe(Fields<ServerEvent>& fields)
    {
        fields.Add("ev_name", &ServerEvent::EventName);
        fields.Add("ev_data", &ServerEvent::EventData);
    }
};

class AppsFlyerPartner : public IAnalyticsPartner, public ISetUserId, public Lifetime
{
public:
    /// The parameters of the last "af" event, which the guest registration sends along; null before the first.
    static RawJson& ConversionData();

    void Init() override;
    void StarApp() override;
    void HandleServerEvent(const RawJson& events) override;
    void HandleEvent(const ServerEvent<std::string>& event);
    void SetUserId(const std::string& uid) override;

    /// The SDK's id of this installation.
    std::string AppsFlyerId() const;
    void LogAdRevenue(const AdRevenue& revenue);

private:
    // Pending until Init has started the SDK; events wait on it.
    Promise<> started;
};

class FirebaseAnalyticsPartner : public IAnalyticsPartner, public ISetUserId, public Lifetime
{
public:
    void Init() override;
    void HandleServerEvent(const RawJson& events) override;
    void HandleEvent(const ServerEvent<std::string>& event);
    void SetUserId(const std::string& uid) override;

    void LogIronSourceImpressionData(const AdImpression& impression);
    void ResetAnalyticsData();

private:
    void OnInitializedFirebase();

    // Guards the one-time report to the server; events wait on GameFirebase's promise instead.
    bool started = false;
};

class FacebookAnalyticsPartner : public IAnalyticsPartner, public Lifetime
{
public:
    void Init() override;
    void HandleServerEvent(const RawJson& events) override;
    void HandleEvent(const ServerEvent<RawJson>& event);

private:
    void OnInit();

    Promise<> started;
};

// Fills a partner's place so that its events are dropped without an error in the log. It has no
// SetUserId, so user ids pass it by.
class DisabledPartner : public IAnalyticsPartner
{
public:
    void Init() override {}
    void HandleServerEvent(const RawJson&) override {}
};

}
