#pragma once

#include "engine/async/Reactive.h"
#include "engine/scene/Component.h"
#include "mobile/adverts/AdSizeType.h"
#include "mobile/adverts/AdvertClosing.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tillwave
{

using AdPartnerSettings = OrderedMap<std::string, std::string>;

/// What all ad partners share.
struct AdPartnerEvents
{
    static AdPartnerEvents& Get() { return Process::Get<AdPartnerEvents>(); }

    /// Interstitials loaded so far.
    Reactive<int> InterstitialsCount;
    Signal<> RewardRewarded;
    Signal<> RewardedInterstitialRewarded;
};

/// The base of the ad partners, one for each ad network. It turns an SDK's reports into a load state for each format,
/// reload timers, the server's "ad" events and the callbacks of the advert on screen. Main thread only.
class AbstractMobileAdvertising : public Component
{
public:
    enum class State
    {
        None,
        Loading,
        Loaded,
        Failed
    };

    /// Gets the SDK's facts about the advert: an object, or null.
    using Completion = std::function<void(const RawJson& parameters)>;

    Reactive<State> CurrentRewardState;
    Reactive<State> CurrentRewardedInterstitialState{State::Loading};
    Reactive<State> CurrentBannerState;
    Reactive<bool> IsRewardLoadedReactive;
    Reactive<bool> IsRewardedInterstitialLoadedReactive;
    Reactive<bool> IsInterstitialLoadedReactive;
    Reactive<bool> IsOfferwallLoadedReactive;
    Reactive<bool> IsBannerLoadedReactive;

    /// Its key among the controller's partners.
    virtual std::string PartnerName() const = 0;

    /// Called with every profile update.
    virtual void UpdateData(const AdPartnerSettings& settings) = 0;
    void UpdateServerSettings(const AdPartnerSettings& settings);

    bool Inited() const { return inited; }
    bool IsAdShowing() const { return adShowing; }

    /// Seconds for which a declined ad point is not offered again.
    int LoadingDislineTimeout() const { return dislineTimeout; }
    std::int64_t LastInterstitialTime() const { return lastInterstitialTime; }
    std::int64_t LastInterstitialWatchTime() const { return lastInterstitialWatchTime; }

    bool IsRewardLoading() const { return CurrentRewardState.Value() == State::Loading; }
    bool IsRewardLoaded() const { return CurrentRewardState.Value() == State::Loaded; }
    bool IsRewardFailed() const { return CurrentRewardState.Value() == State::Failed; }
    bool IsRewardPossible() const { return IsRewardLoading() || IsRewardLoaded(); }

    bool IsRewardedInterstitialLoading() const { return CurrentRewardedInterstitialState.Value() == State::Loading; }
    bool IsRewardedInterstitialLoaded() const { return CurrentRewardedInterstitialState.Value() == State::Loaded; }
    bool IsRewardedInterstitialFailed() const { return CurrentRewardedInterstitialState.Value() == State::Failed; }
    bool IsRewardedInterstitialPossible() const
    {
        return IsRewardedInterstitialLoading() || IsRewardedInterstitialLoaded();
    }

    bool IsBannerLoading() const { return CurrentBannerState.Value() == State::Loading; }
    bool IsBannerLoaded() const { return CurrentBannerState.Value() == State::Loaded; }
    bool IsBannerFailed() const { return CurrentBannerState.Value() == State::Failed; }
    bool IsBannerPossible() const { return !bannerUnitId.empty() || IsBannerLoading() || IsBannerLoaded(); }

    /// Completes when the interstitial closes; fails when none is loaded or another advert is showing.
    void ShowInterstitial(int adPoint, Completion onComplete, Action onFail);

    /// False, with no callback, when no video is loaded or another advert is showing.
    bool ShowRewardAd(int adPoint, Completion onComplete, Action onClose);
    bool ShowRewardedInterstitialAd(int adPoint, Completion onComplete, Action onClose);
    void ShowOfferwallAd(Completion onComplete, Action onClose);

    // The base resets the format; a partner then asks its SDK.
    virtual void LoadInterstitialAd();
    virtual void LoadRewardAd();
    virtual void LoadRewardedInterstitialAd();
    virtual void LoadOfferwallAd();
    virtual void LoadBannerAd(AdSizeType size, AdPosition position);

    virtual void BannerShow() {}
    virtual void BannerHide() {}
    virtual void BannerDestroy();

    /// Also before the first banner.
    bool BannerWasDestroyed() const { return bannerWasDestroyed; }
    const RawJson& BannerParams() const { return bannerParams; }

protected:
    void OnStarted() override;

    virtual void StartShowInterstitial() = 0;
    virtual void StartShowReward() = 0;
    virtual void StartShowRewardedInterstitial() = 0;
    virtual void StartShowOfferwall() {}

    // What a partner calls when its SDK reports.
    void OnInterstitialLoaded(const RawJson& parameters = {});
    void OnInterstitialLoadFailed(const std::string& error);
    void OnInterstitialOpened(const RawJson& parameters = {});
    void OnInterstitialClosed(const RawJson& parameters = {});

    /// Ends the interstitial like a close, but as one that nobody saw.
    void OnInterstitialNotShown();
    void OnInterstitialFailedToShow(const std::string& error);
    void OnInterstitialRecordImpression();
    void OnInterstitialPaidEvent(const std::string& text);

    void OnRewardLoaded();
    void OnRewardLoadFailed(const std::string& error, bool needFail);
    void OnRewardOpened(const RawJson& parameters = {});
    void OnRewarded(const std::string& message = {}, const RawJson& parameters = {});
    void OnRewardClosed(const RawJson& parameters = {});
    void OnRewardComplete();
    void OnRewardFailedToShow(const std::string& error);
    void OnRewardRecordImpression();
    void OnRewardPaidEvent(const std::string& text);

    void OnRewardedInterstitialLoaded();
    void OnRewardedInterstitialLoadFailed(const std::string& error, bool needFail);
    void OnRewardedInterstitialOpened();
    void OnRewardedInterstitialPresentFullScreenContent();
    void OnRewardedInterstitialRewarded(const std::string& message = {});
    void OnRewardedInterstitialDismiss();
    void OnRewardedInterstitialFailedFullScreen();
    void OnRewardedInterstitialComplete();
    void OnRewardedInterstitialRecordImpression();
    void OnRewardedInterstitialPaidEvent();

    void OnOfferwallLoaded();
    void OnOfferwallLoadFailed(const std::string& error);
    void OnOfferwallOpened();
    void OnOfferwallClosed();
    void OnOfferwallRewarded(const RawJson& data);

    void OnBannerLoaded(const RawJson& parameters = {});
    void OnBannerLoadFailed(const std::string& message);
    void OnBannerOpened(const RawJson& parameters = {});
    void OnBannerClosed();
    void OnBannerPaidEvent(const std::string& text);

    void StopRetryTimers();

    /// Gives up the advert that was asked for, of whatever format, and tells its caller that it has closed.
    void AbandonShow();

    /// Resolves ten frames after the game is in the foreground.
    static Promise<> WaitFromAppActivate();

    /// The server's "ad" event; the members of `additional` are copied over it.
    void SendLog(const std::string& status, const RawJson& additional = {}) const;

    /// The same with the SDK's facts, when there are any, as "params".
    void SendLogWithParams(const std::string& status, const RawJson& parameters) const;
    std::string Tag() const;
    void Debug(const std::string& text) const;

    bool inited = false;
    bool adShowing = false;
    std::string bannerUnitId;
    RawJson bannerParams;

private:
    /// The advert of one format that was asked for.
    struct Request
    {
        int AdPoint = 0;
        Completion OnComplete;
        Action OnClose;
    };

    using Loader = void (AbstractMobileAdvertising::*)();

    /// What the reports of every format do alike: the start of its "stat", its load flag, its load state where it has
    /// one, and its load.
    struct Format
    {
        std::string_view Stat;
        Reactive<bool> AbstractMobileAdvertising::*Loaded;
        Reactive<State> AbstractMobileAdvertising::*Current;
        Loader Load;
    };
    static const Format INTERSTITIAL;
    static const Format REWARD;
    static const Format REWARDED_INTERSTITIAL;
    static const Format OFFERWALL;
    static const Format BANNER;

    /// Not loaded, and loading where the format has a state.
    void BeginLoad(const Format& format);
    void Loaded(const Format& format, const RawJson& parameters = {});

    /// Logs the SDK's error, also after the start of a debug line, and loads again after the delay; the state is then
    /// loading, or failed when asked.
    void LoadFailed(const Format& format, const std::string& error, const std::string& line, int retrySeconds,
                    bool needFail = false);

    /// The "stat" of the format followed by what happened, with the SDK's facts if any, and the debug line.
    void Report(const Format& format, const std::string& what, const std::string& line,
                const RawJson& parameters = {}) const;

    /// Whether an advert is on screen, or has left it and its end is not heard yet.
    void SetShowing(bool showing);
    void BeginShow(const Format& format, Request& slot, Request request);
    void EndInterstitial(const RawJson& parameters, bool watched);
    void EndRewardedInterstitial(const std::string& how);
    void ResetRewardedInterstitial();
    void LogRewardedInterstitial(const std::string& what) const;
    void AnnounceCompletion(const std::string& line);

    /// A negative delay switches the reload off.
    Subscription ReloadAfter(int seconds, Loader load);
    void RetryAfter(int seconds, Loader load);

    int dislineTimeout = 600;
    int errorTimeout = 900;
    int successTimeout = 2;
    std::vector<Subscription> retryTimers;

    Request interstitial;
    Request reward;
    Request rewardedInterstitial;
    Request offerwall;
    bool rewardOnScreen = false;
    AdvertClosing closing;

    std::int64_t lastInterstitialTime = 0;
    std::int64_t lastInterstitialWatchTime = 0;
    bool bannerWasDestroyed = true;
};

}
