/*
 * Takes the place of the attribution, analytics, app-event and tracking SDKs, keeping events in
 * memory where they can be inspected. The three SDKs that log events count their starts and let
 * `Starting` decide how a start ends. Their events all end in `AnalyticsSink::Record`, some only
 * after a check of whether the SDK is ready or willing to take them.
 */
#include "platform/standins/DesktopAnalytics.h"

#include "engine/base/Fields.h"
#include "platform/standins/StandInPanel.h"

#include <nlohmann/json.hpp>

namespace tillwave
{

void AnalyticsSink::Record(const std::string& name, RawJson parameters)
{
    constexpr std::size_t KEPT = 200;
    events.push_back({name, std::move(parameters)});
    // One event is added per call, so removing one is enough to keep the limit: the 201st pushes
    // out the first.
    if (events.size() > KEPT)
        events.pop_front();
}

void DesktopAttribution::Start(const std::string& devKey, const std::string&, Ref<AttributionListener> listener)
{
    ++starts;
    // An empty key fails whatever `Starting` says. The answer is bound to the listener, not to
    // this object.
    Answer(devKey.empty() ? Outcome::Fail : Starting, Owner(listener).Bind([listener](bool attributed) {
        if (attributed)
            listener->OnConversionDataSuccess(R"({"af_status":"Organic"})");
        else
            listener->OnConversionDataFail("The installation could not be attributed");
    }));
}

void DesktopAttribution::SendEvent(const std::string& name, const TextParameters& parameters)
{
    if (debug)
        Log::Debug("Test attribution: " + name);
    // Recorded whether or not `Start` was called.
    Record(name, ToJson(parameters));
}

void DesktopAttribution::LogAdRevenue(const AdRevenue& revenue)
{
    if (takesAdRevenue)
        Record("ad_revenue", RawJson({{"network", revenue.MonetizationNetwork},
                                      {"mediation", revenue.MediationNetwork},
                                      {"revenue", revenue.Revenue},
                                      {"currency", revenue.Currency},
                                      {"parameters", *ToJson(revenue.Parameters)}}));
}

void DesktopAnalytics::CheckAndFixDependencies(std::function<void(const std::string&)> done)
{
    ++starts;
    Answer(Starting, [done](bool available) { done(available ? std::string(AVAILABLE) : "UnavailableOther"); });
}

void DesktopAnalytics::LogEvent(const std::string& name, const Parameters& parameters)
{
    if (!collecting)
        return;
    // An explicit object makes an event without parameters record {} and not null. Each value
    // keeps its own type, so numbers stay numbers.
    Json recorded = Json::object();
    for (const auto& [key, value] : parameters)
        recorded[key] = std::visit([](const auto& held) { return Json(held); }, value);
    Record(name, RawJson(std::move(recorded)));
}

// Leaves the count of starts and the collecting switch as they are.
void DesktopAnalytics::ResetData()
{
    events.clear();
    userId.clear();
}

void DesktopAppEvents::Initialize(std::function<void()> done)
{
    ++starts;
    Answer(Starting, [this, done](bool started) {
        // `appIds` is read when the answer arrives, so an id added after the call still counts.
        // `done` is called even when the start failed, so it is no proof of success.
        initialized = started && !appIds.empty();
        done();
    });
}

void DesktopAppEvents::LogAppEvent(const std::string& name, const OrderedMap<std::string, RawJson>& parameters)
{
    // Events logged before a successful start are dropped, not queued.
    if (initialized)
        Record(name, ToJson(parameters));
}

// Callers meet two kinds of missing id: an exception when the service doesn't answer, even if
// tracking is authorised, and an empty result when permission is lacking.
std::optional<std::string> DesktopTracking::AdvertisingId() const
{
    if (Reading != Outcome::Normal)
        throw std::runtime_error("The advertising id service does not answer");
    return Permission == TrackingStatus::Authorized ? std::optional(id) : std::nullopt;
}

void DesktopTracking::RequestAuthorization(std::function<void(TrackingStatus)> done)
{
    // A decision already made is reported without asking again.
    if (Permission != TrackingStatus::NotDetermined)
        return Later([this, done] { done(Permission); });
    StandInPanel::Ask(
        {"Allow tracking?", "The game would like to use this device's advertising id.", "Allow", "Refuse"},
        Owner(this).Bind([this, done](bool allowed) {
            // Stored before `done` runs, so the callback can already ask for `AdvertisingId`.
            Permission = allowed ? TrackingStatus::Authorized : TrackingStatus::Denied;
            done(Permission);
        }));
}

}
