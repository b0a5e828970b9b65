/*
 * Translates between the base's advert formats and the mediation SDK: the overrides turn loads and
 * shows into SDK calls, and one listener turns the SDK's reports into the base's handlers.
 * UpdateData attaches the listener, then starts the SDK with each new app key. Rewarded and
 * interstitial loads wait for the Initialized report, or go out at once if the process has already
 * had it. Reports are moved to the main thread before they touch the partner.
 */
#include "mobile/adverts/IronSourceAdvertising.h"

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/async/Threads.h"
#include "engine/base/Process.h"
#include "foundation/LogMask.h"
#include "mobile/PlatformMobile.h"
#include "mobile/analytics/AnalyticsPartners.h"
#include "platform/adverts/AdMediation.h"
#include "service/ServerLogs.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace tillwave
{

namespace
{

/// This mediation SDK's number among those that the attribution SDK knows.
constexpr int MEDIATION_NETWORK = 2;

/// The SDK starts once for the process, while partners come and go with the reloads.
struct MediationState
{
    // Set by the SDK's report, not by the call to Initialize, so it stays false while the start is
    // under way.
    bool Initialized = false;

    /// The SDK has a single standard banner size, so marking it adaptive lasts.
    bool AdaptiveBanner = false;
};

AdMediation& Sdk()
{
    return Process::Get<AdMediation>();
}

bool IsSdkInitialized()
{
    return Process::Get<MediationState>().Initialized;
}

/// `impression` is null, or `info` itself with the two facts that only an impression has.
RawJson DictionaryOf(const AdInfo& info, const AdImpression* impression)
{
    Json facts{{"auctionId", info.AuctionId},
               {"adUnit", info.AdUnit},
               {"country", info.Country},
               {"ab", info.Ab},
               {"segmentName", info.SegmentName}};
    if (impression)
        facts["placement"] = impression->Placement;
    facts.update(Json{{"adNetwork", info.AdNetwork},
                      {"instanceName", info.InstanceName},
                      {"instanceId", info.InstanceId},
                      {"revenue", *ToJson(info.Revenue)},
                      {"precision", info.Precision},
                      {"lifetimeRevenue", *ToJson(info.LifetimeRevenue)},
                      {"encryptedCPM", info.EncryptedCpm}});
    if (impression)
        facts["conversionValue"] = *ToJson(impression->ConversionValue);
    return RawJson(std::move(facts));
}

BannerSize SdkSize(AdSizeType size)
{
    // A reference into the process state, so the mark outlives this call: after one
    // AnchoredAdaptive request, a later Standard request is adaptive too.
    bool& adaptive = Process::Get<MediationState>().AdaptiveBanner;
    switch (size)
    {
    case AdSizeType::AnchoredAdaptive: adaptive = true; [[fallthrough]];
    case AdSizeType::Standard: return {BannerSize::Standard, adaptive};
    case AdSizeType::SmartBanner: return {BannerSize::Smart};
    }
    // Reached by sizes that have no case above.
    return {BannerSize::Large};
}

BannerEdge SdkEdge(AdPosition position)
{
    // The SDK is given only an edge, so corners collapse: TopLeft gives Top, and whatever isn't a
    // top position gives Bottom.
    const bool top = position == AdPosition::Top || position == AdPosition::TopLeft || position == AdPosition::TopRight;
    return top ? BannerEdge::Top : BannerEdge::Bottom;
}

}

RawJson IronSourceAdvertising::ToDictionary(const AdInfo& info)
{
    return DictionaryOf(info, nullptr);
}

RawJson IronSourceAdvertising::ToDictionary(const AdImpression& impression)
{
    return DictionaryOf(impression, &impression);
}

void IronSourceAdvertising::UpdateData(const AdPartnerSettings& settings)
{
    // Returns before `inited` is set, so the first settings with content still attach the
    // listener.
    if (settings.empty())
        return Debug("Advert params not set");
    // The listener must be in place before TakeAppKey starts the SDK, or the Initialized report
    // could be missed. Later updates don't add it again.
    if (!inited)
        AddListeners();
    // The key is taken first, whether or not the SDK is up. If it isn't, the load is left to
    // OnSdkInitialized; if the key was taken earlier, nothing is loaded again.
    if (TakeAppKey(settings, "is_rwrd", "rewardedvideo", rewardAppKey) && IsSdkInitialized())
        LoadRewardAd();
    if (TakeAppKey(settings, "is_int", "interstitial", interstitialAppKey) && IsSdkInitialized())
        LoadInterstitialAd();
    // The result is ignored because banners are loaded on request, through LoadBannerAd.
    TakeAppKey(settings, "is_bn", "banner", bannerUnitId);
    inited = true;
}

bool IronSourceAdvertising::TakeAppKey(const AdPartnerSettings& settings, const std::string& key, const char* adUnit,
                                       std::string& appKey)
{
    // A missing key and a format that already has one both leave everything as it was.
    if (!appKey.empty() || settings.ValueOr(key).empty())
        return false;
    appKey = settings.ValueOr(key);
    Debug(key + " = " + LogMask::AllButTail(appKey));
    Sdk().Initialize(appKey, adUnit);
    return true;
}

void IronSourceAdvertising::AddListeners()
{
    // Goes in ahead of the Initialize call that follows in UpdateData; a running SDK is left
    // alone.
    if (!IsSdkInitialized())
        Sdk().SetMetaData("is_deviceid_optout", "true");
    // The raw pointer is used only after the owner check, which is made on the main thread at the
    // moment the report is handled rather than when it arrives.
    Sdk().SetListener([this, owner = Owner(this), main = MainThread::Get()](const AdReport& report) {
        main.Run([this, owner, report] {
            // A reload may take this partner away just as the SDK's only start is being reported.
            if (report.Event == AdEvent::Initialized)
                Process::Get<MediationState>().Initialized = true;
            if (owner.IsAlive())
                OnReport(report);
        });
    });
    Engine::Get().PauseChanged.Add(this, [](bool paused) { Sdk().OnApplicationPause(paused); });
}

void IronSourceAdvertising::OnDestroyed()
{
    // Reports already queued for the main thread still run there; the owner check drops them,
    // after the SDK's start has been recorded.
    if (!Engine::Get().IsShuttingDown())
        Sdk().SetListener({});
}

void IronSourceAdvertising::OnReport(const AdReport& report)
{
    // Stays null when the report has no advert facts.
    const RawJson info = report.Info ? ToDictionary(*report.Info) : RawJson();
    // Built for each report but used only by the failure cases: code 7 with "timeout" gives "7 -
    // timeout".
    const std::string error = fmt::format("{} - {}", report.Error.Code, report.Error.Description);
    switch (report.Event)
    {
    case AdEvent::Initialized: return OnSdkInitialized();
    case AdEvent::Impression:
        Debug("ImpressionSuccessEvent allData: " + (report.Impression ? report.Impression->AllData : ""));
        // The event can come without its data; then only the log line is written.
        if (report.Impression)
            OnImpression(*report.Impression);
        return;

    case AdEvent::RewardAvailable: return OnRewardLoaded();
    case AdEvent::RewardUnavailable: return;
    case AdEvent::RewardOpened: return OnRewardOpened(info);
    case AdEvent::RewardStarted: return Debug("RewardedVideoAdStartedEvent");
    case AdEvent::RewardClicked:
        return Debug("RewardedVideoAdClickedEvent, name = " + report.Placement.RewardName + ", info = " + info.Text());
    case AdEvent::RewardEnded: return Debug("RewardedVideoAdEndedEvent");
    case AdEvent::RewardEarned: return OnRewarded(report.Placement.Name, info);
    case AdEvent::RewardClosed: return OnRewardClosed(info);
    // A failed show ends through the same handler as a closed one, so the base doesn't wait for a
    // close.
    case AdEvent::RewardShowFailed: SendLogWithParams("REWARD show failed: " + error, info); return OnRewardClosed();

    case AdEvent::InterstitialReady: return OnInterstitialLoaded(info);
    case AdEvent::InterstitialLoadFailed: return OnInterstitialLoadFailed(error);
    case AdEvent::InterstitialOpened: return OnInterstitialOpened(info);
    case AdEvent::InterstitialShowSucceeded: return Debug("InterstitialAdShowSucceededEvent, info: " + info.Text());
    case AdEvent::InterstitialClicked: return Debug("InterstitialAdClickedEvent, info: " + info.Text());
    case AdEvent::InterstitialClosed: return OnInterstitialClosed(info);
    case AdEvent::InterstitialShowFailed:
        SendLogWithParams("INTERSTITIAL show failed: " + error, info);
        return OnInterstitialNotShown();

    case AdEvent::BannerLoaded:
        // The facts are kept for BannerShow, which passes them on when the banner is first
        // displayed. Clearing the flag lets each newly loaded banner report its own opening.
        bannerParams = info;
        bannerWasShown = false;
        return OnBannerLoaded(info);
    case AdEvent::BannerLoadFailed:
        return OnBannerLoadFailed(
            fmt::format("code: {}, description: {}", report.Error.Code, report.Error.Description));
    case AdEvent::BannerClicked: return Debug("BannerAdClickedEvent, adInfo: " + info.Text());
    case AdEvent::BannerScreenPresented: return Debug("BannerAdScreenPresentedEvent, adInfo: " + info.Text());
    case AdEvent::BannerScreenDismissed: return Debug("BannerAdScreenDismissedEvent, adInfo: " + info.Text());
    case AdEvent::BannerLeftApplication: return Debug("BannerAdLeftApplicationEvent, adInfo: " + info.Text());

    // Remembered because the report may come before anyone asks for an offerwall; LoadOfferwallAd
    // reads it then.
    case AdEvent::OfferwallAvailable: offerwallAvailable = true; return OnOfferwallLoaded();
    case AdEvent::OfferwallUnavailable: offerwallAvailable = false; return;
    case AdEvent::OfferwallOpened: return OnOfferwallOpened();
    // Credits are asked for after the wall closes, and the answer comes back as a separate report,
    // credited or failed.
    case AdEvent::OfferwallClosed: OnOfferwallClosed(); return Sdk().RequestOfferwallCredits();
    case AdEvent::OfferwallShowFailed: SendLog("OFFERWALL show failed: " + error); return OnOfferwallClosed();
    case AdEvent::OfferwallCredited: return OnOfferwallRewarded(ToJson(report.Credits));
    case AdEvent::OfferwallCreditsFailed: return OnOfferwallLoadFailed(error);
    }
}

void IronSourceAdvertising::OnSdkInitialized()
{
    Debug("SdkInitializationCompletedEvent");
    // Starts the loads that UpdateData held back; a format without a key is skipped.
    if (!rewardAppKey.empty())
        LoadRewardAd();
    if (!interstitialAppKey.empty())
        LoadInterstitialAd();
}

void IronSourceAdvertising::OnImpression(const AdImpression& impression)
{
    const TextParameters parameters{{"auctionId", impression.AuctionId},       {"adUnit", impression.AdUnit},
                                    {"country", impression.Country},           {"ab", impression.Ab},
                                    {"segmentName", impression.SegmentName},   {"placement", impression.Placement},
                                    {"instanceName", impression.InstanceName}, {"instanceId", impression.InstanceId},
                                    {"precision", impression.Precision}};
    // The server log gets banner impressions as well; the banner test below doesn't apply to it.
    ServerLogs::SendLog("af_ad_revenue", *ToJson(parameters));

    // Banners are kept from AppsFlyer only. Firebase still gets them, so "Ignore!" in the log
    // speaks of AppsFlyer alone.
    const bool isBanner = impression.AdUnit == "banner";
    Debug("ImpressionSuccessEvent adUnit: " + impression.AdUnit + (isBanner ? " - Ignore!" : " - Send!"));
    const Ref<PlatformMobile> mobile = Game::Mobile();
    if (!mobile)
        return;
    // An impression without revenue is logged as 0.
    if (AppsFlyerPartner* attribution = mobile->Analytics().AppsFlyer(); attribution && !isBanner)
        attribution->LogAdRevenue(
            {impression.AdNetwork, MEDIATION_NETWORK, impression.Revenue.value_or(0), "USD", parameters});
    if (FirebaseAnalyticsPartner* analytics = mobile->Analytics().Firebase())
        analytics->LogIronSourceImpressionData(impression);
}

void IronSourceAdvertising::LoadInterstitialAd()
{
    // An advert that is already waiting is announced as loaded, without a second request to the
    // SDK.
    if (Sdk().IsInterstitialReady())
        return OnInterstitialLoaded();
    AbstractMobileAdvertising::LoadInterstitialAd();
    Sdk().LoadInterstitial();
}

void IronSourceAdvertising::LoadRewardAd()
{
    AbstractMobileAdvertising::LoadRewardAd();
    // No load is requested from the SDK here. Either a video is available now, or the
    // RewardAvailable report announces it later.
    if (Sdk().IsRewardedVideoAvailable())
        OnRewardLoaded();
}

void IronSourceAdvertising::LoadOfferwallAd()
{
    AbstractMobileAdvertising::LoadOfferwallAd();
    // Uses the last reported availability; if there is none yet, the OfferwallAvailable report
    // completes the load.
    if (offerwallAvailable)
        OnOfferwallLoaded();
}

void IronSourceAdvertising::StartShowInterstitial()
{
    // Readiness is asked again at the moment of showing, since a loaded advert may be gone by
    // then. The fallback ends the show, which would otherwise get no report to end it.
    Sdk().IsInterstitialReady() ? Sdk().ShowInterstitial() : OnInterstitialNotShown();
}

void IronSourceAdvertising::StartShowReward()
{
    // With no video the show is closed at once and no reward is given.
    Sdk().IsRewardedVideoAvailable() ? Sdk().ShowRewardedVideo() : OnRewardClosed();
}

void IronSourceAdvertising::StartShowRewardedInterstitial()
{
    throw std::logic_error("The mediation SDK has no rewarded interstitials");
}

void IronSourceAdvertising::StartShowOfferwall()
{
    // As with rewards, a wall that is no longer there counts as closed.
    Sdk().IsOfferwallAvailable() ? Sdk().ShowOfferwall() : OnOfferwallClosed();
}

void IronSourceAdvertising::LoadBannerAd(AdSizeType size, AdPosition position)
{
    AbstractMobileAdvertising::LoadBannerAd(size, position);
    Sdk().LoadBanner(SdkSize(size), SdkEdge(position));
}

void IronSourceAdvertising::BannerShow()
{
    Sdk().DisplayBanner();
    // Showing the same banner again after BannerHide reports no second opening; only a new load or
    // BannerDestroy resets the flag.
    if (!std::exchange(bannerWasShown, true))
        OnBannerOpened(bannerParams.IsNull() ? RawJson() : ToJson(bannerParams.Text()));
}

void IronSourceAdvertising::BannerHide()
{
    Sdk().HideBanner();
}

void IronSourceAdvertising::BannerDestroy()
{
    // Forgets the old banner's facts, so a later BannerShow can't report them for another one.
    bannerParams = {};
    bannerWasShown = false;
    AbstractMobileAdvertising::BannerDestroy();
    Sdk().DestroyBanner();
}

}
