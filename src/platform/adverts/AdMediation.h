#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tillwave
{

struct AdInfo
{
    std::string AuctionId;
    std::string AdUnit;
    std::string Country;
    std::string Ab;
    std::string SegmentName;
    std::string AdNetwork;
    std::string InstanceName;
    std::string InstanceId;
    std::optional<double> Revenue; // US dollars
    std::string Precision;
    std::optional<double> LifetimeRevenue;
    std::string EncryptedCpm;
};

struct AdImpression : AdInfo
{
    std::string Placement;
    std::optional<int> ConversionValue;
    std::string AllData;
};

struct AdError
{
    int Code = 0;
    std::string Description;
};

struct AdPlacement
{
    std::string Name;
    std::string RewardName;
    int RewardAmount = 0;
};

enum class AdEvent
{
    Initialized,
    Impression,

    RewardAvailable,
    RewardUnavailable,
    RewardOpened,
    RewardStarted,
    RewardClicked,
    RewardEnded,
    RewardEarned,
    RewardClosed,
    RewardShowFailed,

    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialOpened,
    InterstitialShowSucceeded,
    InterstitialClicked,
    InterstitialClosed,
    InterstitialShowFailed,

    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,

    OfferwallAvailable,
    OfferwallUnavailable,
    OfferwallOpened,
    OfferwallClosed,
    OfferwallShowFailed,
    OfferwallCredited,
    OfferwallCreditsFailed
};

/// Each event fills the members that concern it.
struct AdReport
{
    AdEvent Event = AdEvent::Initialized;
    std::optional<AdInfo> Info = {};
    AdError Error = {};
    AdPlacement Placement = {};
    std::optional<AdImpression> Impression = {};
    std::map<std::string, std::string> Credits = {};
};

struct BannerSize
{
    enum Kind
    {
        Standard,
        Smart,
        Large
    };

    Kind Base = Standard;
    bool Adaptive = false;

    bool operator==(const BannerSize&) const = default;
};

enum class BannerEdge
{
    Top,
    Bottom
};

/// The ads mediation SDK: rewarded videos, interstitials, the banner and the offerwall of many ad networks behind one
/// door. Requests return at once; what comes of them arrives later as reports, on a thread of the SDK's.
class AdMediation
{
public:
    virtual ~AdMediation() = default;

    /// An empty listener ends the reports.
    virtual void SetListener(std::function<void(const AdReport&)> listener) = 0;
    virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
    /// adUnit is "rewardedvideo", "interstitial" or "banner". Rewarded videos load themselves from here on.
    virtual void Initialize(const std::string& appKey, const std::string& adUnit) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    virtual void LoadBanner(BannerSize size, BannerEdge edge) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    virtual bool IsOfferwallAvailable() const = 0;
    virtual void ShowOfferwall() = 0;
    virtual void RequestOfferwallCredits() = 0;
};

}
