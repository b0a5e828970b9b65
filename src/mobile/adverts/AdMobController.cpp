/*
 * Loads an app-open advert through the platform SDK and shows it at the start and whenever the app
 * comes to the foreground. The start call registers the state listener, requests an advert, waits
 * a fixed time and tries to show it; later foreground events use the same show method. SDK
 * callbacks are handed to the main thread, so the advert and its expiry are changed only there.
 * The end of a showing, or a failed opening, requests the next advert.
 */
#include "mobile/adverts/AdMobController.h"

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/async/Threads.h"
#include "engine/base/Process.h"
#include "engine/base/Time.h"
#include "foundation/BuildSettings.h"
#include "foundation/Utils.h"
#include "mobile/adverts/AdvertisingController.h"
#include "platform/adverts/AppOpenAds.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "service/ServerLogs.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<AdMobController> registered;

// An advert that arrives at second 1000 can be shown up to second 15399; at 15400 it counts as
// expired.
constexpr std::int64_t SHELF_LIFE_SECONDS = 4 * 3600;

/// `action` as a callback for the SDK's threads.
template <class Handler>
auto OnMainThread(Owner owner, Handler action)
{
    // The main thread handle and the owner's binding are taken here, when the callback is made.
    // The SDK's thread only posts, and the arguments are copied, so a report passed by reference
    // need not outlive the SDK's call.
    return [main = MainThread::Get(), bound = owner.Bind(action)](auto... arguments) {
        main.Run([=] { bound(arguments...); });
    };
}

}

void AdMobController::Describe(Fields<AdMobController>& fields)
{
    fields.Add("appStartAdMaxLoadingDuration", &AdMobController::appStartAdMaxLoadingDuration);
}

Promise<> AdMobController::TryShowAppStartAd()
{
    Init();
    LoadAppOpenAd();
    // The load has already begun at this point, so the check decides only whether the start waits.
    if (!IsAdAvailable())
        return Promise<>::Resolved();
    // The wait is not cut short by an early load. An advert that arrives after it is kept for the
    // next return to the foreground.
    return Utils::Wait(appStartAdMaxLoadingDuration).Then(this, [this] { ShowAppOpenAd(); });
}

bool AdMobController::IsAdAvailable() const
{
    return UserSettings::AdsPresent() && Game::HasUser() && Game::User().HasParts() &&
           !Game::User().Settings().NoAdsBought();
}

bool AdMobController::IsAppOpenAdAvailable() const
{
    // The player's right to adverts is asked again here, because it can change between the load
    // and the showing.
    return appOpenAd && appOpenAd->CanShow() && Time::UnixSeconds() < expireTime && IsAdAvailable();
}

void AdMobController::OnDestroyed()
{
    if (!Engine::Get().IsShuttingDown())
        Process::Get<AppOpenAds>().SetAppStateListener({});
}

void AdMobController::Init()
{
    AppOpenAds& sdk = Process::Get<AppOpenAds>();
    sdk.SetAppStateListener(OnMainThread(this, [this](AppState state) { OnAppStateChanged(state); }));
    Log::Info("--\nAdMob started--\n");
    sdk.Initialize(OnMainThread(this, [] { Log::Info("--\nAdMob is initialized!--\n"); }));
}

void AdMobController::LoadAppOpenAd()
{
    // Dropping the old advert first makes `IsAppOpenAdAvailable` false until the new one arrives.
    appOpenAd.reset();
    Log::Info("Loading the app open ad.");
    ServerLogs::AppOpenAdLoadingStarted();
    Process::Get<AppOpenAds>().Load(BuildSettings::Instance().AppOpenAdUnitId,
                                    OnMainThread(this, [this](std::shared_ptr<AppOpenAd> advert,
                                                              const std::string& error) { OnLoaded(advert, error); }));
}

void AdMobController::OnLoaded(std::shared_ptr<AppOpenAd> advert, const std::string& error)
{
    if (!advert || !error.empty())
        return Log::Error("app open ad failed to load an ad with error : " + error);
    // The time counts from the arrival, not from the request.
    expireTime = Time::UnixSeconds() + SHELF_LIFE_SECONDS;
    appOpenAd = std::move(advert);
    appOpenAd->SetListener(OnMainThread(this, [this](const AppOpenReport& report) { OnReport(report); }));
    Log::Info("App open ad loaded with response : " + appOpenAd->ResponseInfo());
    ServerLogs::AppOpenAdLoadingFinished();
}

void AdMobController::ShowAppOpenAd()
{
    if (!IsAppOpenAdAvailable())
        return;
    // A player who left during another advert comes back to that advert; one on top of it would hide its end.
    if (Game::AdvertisingController().IsAdShowing())
        return Log::Info("App open ad is not shown over another advert.");
    Log::Info("--\nShowing app open ad.--\n");
    ServerLogs::AppOpenAdShowingStarted();
    // This comes before `Show`, so that a focus change caused by the advert is already being
    // watched.
    closing.Shows();
    appOpenAd->Show();
}

void AdMobController::OnAppStateChanged(AppState state)
{
    const bool foreground = state == AppState::Foreground;
    Log::Info(fmt::format("App State changed to : {}", foreground ? "Foreground" : "Background"));
    if (foreground)
        ShowAppOpenAd();
}

void AdMobController::OnReport(const AppOpenReport& report)
{
    switch (report.Event)
    {
    // The server's record of a finished showing is sent with the payment, not with the closing.
    case AppOpenEvent::Paid:
        Log::Info(fmt::format("App open ad paid {} {}.", report.Value.Value, report.Value.CurrencyCode));
        return ServerLogs::AppOpenAdShowingFinished(report.Value.CurrencyCode, report.Value.Precision,
                                                    report.Value.Value);
    case AppOpenEvent::Impression: return Log::Info("App open ad recorded an impression.");
    case AppOpenEvent::Clicked: return Log::Info("App open ad was clicked.");
    case AppOpenEvent::Opened: return Log::Info("App open ad full screen content opened.");
    case AppOpenEvent::Closed:
        Log::Info("App open ad full screen content closed.");
        closing.Ended();
        return LoadAppOpenAd();
    case AppOpenEvent::FailedToOpen:
        Log::Error("App open ad failed to open full screen content with error : " + report.Error);
        closing.Ended();
        return LoadAppOpenAd();
    }
}

}
