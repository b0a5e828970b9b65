/*
 * Passes analytics events to the AppsFlyer, Firebase and Facebook SDKs, whose objects are shared
 * through Process. Events handed to a partner, singly or in a batch, hang on a start promise, so
 * those that arrive early wait and go out once it resolves. AppsFlyer and Facebook each own such a
 * promise and resolve it in their start code, while Firebase uses the one kept by GameFirebase.
 * Parsing and sending happen inside the delayed callback, where errors are logged and not passed
 * back to the caller.
 */
#include "mobile/analytics/AnalyticsPartners.h"

#include "core/Game.h"
#include "engine/base/Process.h"
#include "foundation/BuildSettings.h"
#include "foundation/LogMask.h"
#include "mobile/analytics/GameFirebase.h"
#include "platform/adverts/AdMediation.h"
#include "player/UserData.h"
#include "service/ServerLogs.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

const std::string ATTRIBUTION_TAG = "[AppsFlyerPartner] ";
const std::string ANALYTICS_TAG = "[FirebaseAnalytics] ";
const std::string APP_EVENTS_TAG = "[FacebookAnalyticsPartner] ";

// Lives in the process and not in a partner, which lets ConversionData be static and hand out a
// reference to the one shared value.
struct AttributionState
{
    RawJson ConversionData;
};

// Listens for the attribution SDK's answers. Successful conversion data is also forwarded to the
// server; the other three answers are just logged.
class AppsFlyerCustomTrackerCallbacks : public Component, public AttributionListener
{
public:
    void OnConversionDataSuccess(const std::string& data) override
    {
        Note("onConversionDataSuccess ", data);
        ServerLogs::SendAppsFlyerConversionData(data);
    }

    void OnConversionDataFail(const std::string& error) override { Note("onConversionDataFail ", error); }
    void OnAppOpenAttribution(const std::string& data) override { Note("onAppOpenAttribution ", data); }
    void OnAppOpenAttributionFailure(const std::string& error) override { Note("onAppOpenAttributionFailure ", error); }

private:
    static void Note(const char* what, const std::string& text) { Log::Info(ATTRIBUTION_TAG + what + text); }
};

void SendToAttribution(const ServerEvent<std::string>& event)
{
    Process::Get<AttributionSdk>().SendEvent(event.EventName, event.EventData);
}

void SendToAnalytics(const ServerEvent<std::string>& event)
{
    AnalyticsSdk::Parameters parameters;
    // The copy converts the strings to the SDK's own parameter type, whose values can also be
    // numbers, as the impression data below shows.
    for (const auto& [key, value] : event.EventData)
        parameters[key] = value;
    Process::Get<AnalyticsSdk>().LogEvent(event.EventName, parameters);
}

void SendToAppEvents(const ServerEvent<RawJson>& event)
{
    Process::Get<AppEventsSdk>().LogAppEvent(event.EventName, event.EventData);
}

/// Runs `send` once the partner has started, and never if it cannot start.
void WhenStarted(const Promise<>& started, const std::string& failureLine, Action send)
{
    // Both captures are copies because the callback may run long after the caller has returned.
    // For the same reason the try block sits inside it: a try around the call would no longer be
    // active by then.
    started.Then([failureLine, send] {
        try
        {
            send();
        }
        catch (const std::exception& error)
        {
            Log::Warning(failureLine + error.what());
        }
    });
}

/// A bad event stops the rest of its batch.
template <class Event>
void SendBatch(const Promise<>& started, const std::string& tag, const RawJson& events, void (*send)(const Event&))
{
    // The batch is parsed only once the partner has started, so a malformed one is noticed then
    // and not when it is handed over. If the second of three events cannot be read, the first has
    // already been sent and the third is not.
    WhenStarted(started, tag + "Error HandleServerEvent ", [=] {
        JsonAccess::ReadElements(*events, [&](const Json& element) {
            const Event event = FromJson<Event>(element);
            Log::Info(tag + "HandleServerEvent " + event.EventName);
            send(event);
        });
    });
}

template <class Event>
void SendOne(const Promise<>& started, const std::string& tag, const char* verb, const Event& event,
             void (*send)(const Event&))
{
    // The copy of verb is just the pointer, so callers must pass text that outlives the wait, such
    // as a string literal.
    WhenStarted(started, tag + "Error HandleEvent ", [=] {
        Log::Info(tag + verb + event.EventName);
        send(event);
    });
}

}

RawJson& AppsFlyerPartner::ConversionData()
{
    return Process::Get<AttributionState>().ConversionData;
}

void AppsFlyerPartner::Init()
{
    // Init runs at every load, but the SDK and its receiver object are set up once; the resolved
    // promise marks that.
    if (started.IsResolved())
        return;
    ServerLogs::AnalyticsInitEvent(ATTRIBUTION_TAG + "start init");
    Log::Info(ATTRIBUTION_TAG + "Start initializing");

    Object& receiver = Object::Create("AppsFlyerCustomTrackerCallbacks");
    // The SDK keeps reporting to the component on this object, so the object has to survive a
    // change of scene.
    receiver.KeepAcrossLoads();
    const AppsFlyerSettings& settings = Game::Consts().AppsFlyerSettings;
    AttributionSdk& sdk = Process::Get<AttributionSdk>();
    sdk.SetDebug(true);
    sdk.Start(settings.DevKey, settings.AppId, receiver.Add<AppsFlyerCustomTrackerCallbacks>());
    sdk.StartAdRevenue();

    // Resolved only after both starts, because this releases the events that have been waiting. An
    // exception above leaves the promise pending, so the next Init tries again.
    started.Resolve();
    ServerLogs::AnalyticsInitEvent(ATTRIBUTION_TAG + "end init");
}

void AppsFlyerPartner::StarApp()
{
    const std::string id = AppsFlyerId();
    if (id.empty())
        return;
    // The id is registered with the log mask before the first line that mentions it, and that line
    // shows only its tail.
    LogMask::AddSecret(id);
    Log::Info(ATTRIBUTION_TAG + "appsFlyerUid = " + LogMask::AllButTail(id));
    if (Game::HasUser())
        Game::User().RegisterData().SetAttributionId(id);
}

void AppsFlyerPartner::HandleServerEvent(const RawJson& events)
{
    SendBatch(started, ATTRIBUTION_TAG, events, SendToAttribution);
}

void AppsFlyerPartner::HandleEvent(const ServerEvent<std::string>& event)
{
    SendOne(started, ATTRIBUTION_TAG, "sendEvent ", event, SendToAttribution);
}

void AppsFlyerPartner::SetUserId(const std::string& uid)
{
    // Goes straight to the SDK without waiting for the start promise, unlike events.
    Process::Get<AttributionSdk>().SetCustomerUserId(uid);
}

std::string AppsFlyerPartner::AppsFlyerId() const
{
    return Process::Get<AttributionSdk>().InstallId();
}

void AppsFlyerPartner::LogAdRevenue(const AdRevenue& revenue)
{
    Process::Get<AttributionSdk>().LogAdRevenue(revenue);
}

void FirebaseAnalyticsPartner::Init()
{
    ServerLogs::AnalyticsInitEvent(ANALYTICS_TAG + "start init");
    Log::Info(ANALYTICS_TAG + "Firebase ShowInfo");
    // Every call gets the same shared promise, so each Init adds one more run of
    // OnInitializedFirebase, even when Firebase is already up.
    GameFirebase::Instance().Init().Then(this, [this] { OnInitializedFirebase(); });
}

void FirebaseAnalyticsPartner::OnInitializedFirebase()
{
    AnalyticsSdk& sdk = Process::Get<AnalyticsSdk>();
    sdk.SetCollectionEnabled(true);
    sdk.SetSessionTimeout(std::chrono::minutes(30));
    Log::Info(ANALYTICS_TAG + "Firebase Analytics Initialized");
    // The settings above are applied on every run, but the exchange lets the server hear of the
    // end of initialization only the first time.
    if (!std::exchange(started, true))
        ServerLogs::AnalyticsInitEvent(ANALYTICS_TAG + "end init");
}

void FirebaseAnalyticsPartner::HandleServerEvent(const RawJson& events)
{
    // Only a note that the events came early: they are still queued on the promise below and sent
    // if it resolves.
    if (!GameFirebase::Instance().IsInitialized())
        Log::Info(ANALYTICS_TAG + "Error HandleServerEvent not firebaseInitialized");
    SendBatch(GameFirebase::Instance().Init(), ANALYTICS_TAG, events, SendToAnalytics);
}

void FirebaseAnalyticsPartner::HandleEvent(const ServerEvent<std::string>& event)
{
    SendOne(GameFirebase::Instance().Init(), ANALYTICS_TAG, "HandleEvent ", event, SendToAnalytics);
}

void FirebaseAnalyticsPartner::SetUserId(const std::string& uid)
{
    GameFirebase::Instance().Init().Then([uid] { Process::Get<AnalyticsSdk>().SetUserId(uid); });
}

void FirebaseAnalyticsPartner::LogIronSourceImpressionData(const AdImpression& impression)
{
    // The impression is captured by copy, as Firebase may start after the caller's object is gone.
    // An impression without revenue is logged with the value 0.
    GameFirebase::Instance().Init().Then([impression] {
        const AnalyticsSdk::Parameters parameters{{"ad_platform", "ironSource"},
                                                  {"ad_source", impression.AdNetwork},
                                                  {"ad_unit_name", impression.InstanceName},
                                                  {"ad_format", impression.AdUnit},
                                                  {"currency", "USD"},
                                                  {"value", impression.Revenue.value_or(0)}};
        Json logged;
        // Each value is a variant, so visit converts whichever type it holds: the revenue stays a
        // number in the server's log and the currency a string.
        for (const auto& [key, value] : parameters)
            logged[key] = std::visit([](const auto& held) { return Json(held); }, value);
        ServerLogs::SendLog("fb_ad_impression", logged);
        Process::Get<AnalyticsSdk>().LogEvent("ad_impression", parameters);
    });
}

void FirebaseAnalyticsPartner::ResetAnalyticsData()
{
    Process::Get<AnalyticsSdk>().ResetData();
}

void FacebookAnalyticsPartner::Init()
{
    const std::string appId = GameConsts::FacebookAppId();
    // Without an id the promise stays pending, so events handed to this partner wait and are not
    // sent.
    if (appId.empty())
        return;
    AppEventsSdk& sdk = Process::Get<AppEventsSdk>();
    sdk.SetAppIds({appId});
    ServerLogs::AnalyticsInitEvent(APP_EVENTS_TAG + "start init");
    // The SDK belongs to the process and may already be running, for example at a later load; then
    // no callback is needed.
    if (sdk.IsInitialized())
    {
        OnInit();
        return sdk.ActivateApp();
    }
    sdk.Initialize(Owner(this).Bind([this, &sdk] {
        Log::Info(APP_EVENTS_TAG + "initialized");
        if (sdk.IsInitialized())
            sdk.ActivateApp();
        else
            Log::Info(APP_EVENTS_TAG + "Failed to Initialize the Facebook SDK");
        OnInit();
    }));
}

void FacebookAnalyticsPartner::OnInit()
{
    // Init leads here again at later loads. A settled promise is left alone, and the server gets
    // its line once.
    if (!started.IsPending())
        return;
    started.Resolve();
    ServerLogs::AnalyticsInitEvent(APP_EVENTS_TAG + "end init");
}

void FacebookAnalyticsPartner::HandleServerEvent(const RawJson& events)
{
    SendBatch(started, APP_EVENTS_TAG, events, SendToAppEvents);
}

void FacebookAnalyticsPartner::HandleEvent(const ServerEvent<RawJson>& event)
{
    SendOne(started, APP_EVENTS_TAG, "sendEvent ", event, SendToAppEvents);
}

}
