/*
 * Creates the partners that the user settings allow, starts them, and hands them the server's
 * events and the user id. Partners are found by type in one map, and SafePartnerAction picks those
 * that implement a given interface. Reading the advertising id is separate from the partners: it
 * depends on the platform and, on iOS, on the player's permission.
 */
#include "mobile/analytics/MobileAnalytics.h"

#include "engine/base/Process.h"
#include "foundation/LogMask.h"
#include "mobile/analytics/AnalyticsPartners.h"
#include "platform/analytics/Tracking.h"
#include "platform/device/Device.h"
#include "platform/storage/Preferences.h"
#include "player/UserSettings.h"

#include <array>

namespace tillwave
{

namespace
{

using AdvertisingId = std::optional<std::string>;

const std::string TAG = "[MobileAnalytics] ";
// The presence of this key is what counts, not its value: it means that the permission question
// has been answered.
constexpr const char* IDFA_VIEW_KEY = "idfa_view";

// Mind that "fb_event" stands for Firebase; Facebook has a code of its own. An unknown code gives
// nullopt, which the caller logs.
std::optional<AnalyticsPartnerType> PartnerOfCode(std::string_view code)
{
    if (code == "af_event")
        return AnalyticsPartnerType::AppsFlayer;
    if (code == "fb_event")
        return AnalyticsPartnerType::Firebase;
    if (code == "facebook_event")
        return AnalyticsPartnerType::Facebook;
    return std::nullopt;
}

std::string NameOf(AnalyticsPartnerType type)
{
    // Indexed by the enum's value, so the names must keep its order: Firebase is 2 and takes the
    // third name.
    return std::array{"AppsFlayer", "Facebook", "Firebase"}[static_cast<std::size_t>(type)];
}

std::string NameOf(TrackingStatus status)
{
    // This list must follow the enum's order too, and a new status needs a name here, or the index
    // runs past the end.
    return std::array{"NOT_DETERMINED", "RESTRICTED", "DENIED", "AUTHORIZED"}[static_cast<std::size_t>(status)];
}

AdvertisingId ReadAdvertisingId(const std::string& logAs)
{
    // A failed read becomes an empty result, so the promises built on it resolve with no id and do
    // not fail.
    try
    {
        AdvertisingId id = Process::Get<Tracking>().AdvertisingId();
        Log::Info(logAs + LogMask::AllButTail(id.value_or("")));
        return id;
    }
    catch (const std::exception&)
    {
        Log::Warning("Can't get advert id on " + Device::Get().Facts.Platform);
        return std::nullopt;
    }
}

/// The player is asked for permission once for each installation.
Promise<AdvertisingId> AskForAdvertisingId()
{
    Tracking& tracking = Process::Get<Tracking>();
    Log::Info("Current authorization status: " + NameOf(tracking.Status()));
    // After any answer, even a refusal, the question is not repeated; the id is read under
    // whatever status is in force.
    if (Preferences::Get().HasKey(IDFA_VIEW_KEY) || tracking.Status() == TrackingStatus::Authorized)
        return Promise<AdvertisingId>::Resolved(ReadAdvertisingId("IDFA: "));

    const Promise<AdvertisingId> answered;
    tracking.RequestAuthorization([answered](TrackingStatus status) {
        // Stored only when the answer arrives, so a player who quits with the question still open
        // is asked again next time.
        Preferences::Get().SetInt(IDFA_VIEW_KEY, 1);
        Log::Info("AuthorizationStatus: " + NameOf(status));
        answered.Resolve(ReadAdvertisingId("IDFA: "));
    });
    return answered;
}

}

MobileAnalytics::MobileAnalytics()
{
    if (UserSettings::IsAttributionAnalyticsAvailable())
        partners[AnalyticsPartnerType::AppsFlayer] = std::make_shared<AppsFlyerPartner>();
    if (UserSettings::IsAppAnalyticsAvailable())
        partners[AnalyticsPartnerType::Firebase] = std::make_shared<FirebaseAnalyticsPartner>();
    if (UserSettings::IsFacebookAnalyticsAvailable())
        partners[AnalyticsPartnerType::Facebook] = std::make_shared<FacebookAnalyticsPartner>();
}

void MobileAnalytics::Init()
{
    // Two passes, so every partner has been through Init before the first StarApp, where AppsFlyer
    // reads its installation id.
    SafePartnerAction<IAnalyticsPartner>(&IAnalyticsPartner::Init);
    SafePartnerAction<IAnalyticsPartner>(&IAnalyticsPartner::StarApp);
}

void MobileAnalytics::HandleServerEvents(const OrderedMap<std::string, RawJson>& events)
{
    for (const auto& [code, batch] : events)
    {
        const std::optional<AnalyticsPartnerType> type = PartnerOfCode(code);
        // Inside the loop, so that one failing batch does not keep the others from their partners.
        // It covers only the handover, as delayed sending catches its own errors.
        try
        {
            if (!type)
                Log::Warning(TAG + "Unknown ServerCode " + code);
            else if (const auto partner = partners.ValueOr(*type))
                partner->HandleServerEvent(batch);
            else
                Log::Error(TAG + "Not found Partner " + NameOf(*type));
        }
        catch (const std::exception& error)
        {
            Log::Error(TAG + "Error HandleServerEvents\n" + error.what());
        }
    }
}

void MobileAnalytics::SetUserId(const std::string& uid)
{
    // Partners without ISetUserId, such as Facebook, are skipped. The try is inside the action so
    // that one failure does not stop the rest.
    SafePartnerAction<ISetUserId>([&](ISetUserId& partner) {
        try
        {
            partner.SetUserId(uid);
        }
        catch (const std::exception& error)
        {
            Log::Error(TAG + "SetUserId Error: " + error.what());
        }
    });
}

Promise<AdvertisingId> MobileAnalytics::GetAdvertisingId()
{
    Log::Info("Try get advertising id");
    const std::string& platform = Device::Get().Facts.Platform;
    if (platform == DeviceFacts::IOS)
        return AskForAdvertisingId();
    return Promise<AdvertisingId>::Resolved(platform == DeviceFacts::ANDROID ? ReadAdvertisingId("AdvertId = ")
                                                                             : std::nullopt);
}

AppsFlyerPartner* MobileAnalytics::AppsFlyer() const
{
    // The cast gives null both when there is no entry and when a DisabledPartner has taken its
    // place.
    return dynamic_cast<AppsFlyerPartner*>(partners.ValueOr(AnalyticsPartnerType::AppsFlayer).get());
}

FirebaseAnalyticsPartner* MobileAnalytics::Firebase() const
{
    return dynamic_cast<FirebaseAnalyticsPartner*>(partners.ValueOr(AnalyticsPartnerType::Firebase).get());
}

void MobileAnalytics::AddDisabledPartner(AnalyticsPartnerType type)
{
    Log::Info(TAG + "Disable Partner " + NameOf(type));
    // This drops the map's hold on the former partner, so a pointer from AppsFlyer or Firebase
    // must not be kept across the call.
    partners[type] = std::make_shared<DisabledPartner>();
}

}
