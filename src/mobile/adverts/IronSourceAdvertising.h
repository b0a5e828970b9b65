#pragma once

#include "mobile/adverts/AbstractMobileAdvertising.h"

namespace tillwave
{

struct AdImpression;
struct AdInfo;
struct AdReport;

/// The phone's ad partner: it binds the base to the mediation SDK, with the app keys that the server sends.
class IronSourceAdvertising : public AbstractMobileAdvertising
{
public:
    static constexpr const char* NAME = "iron_source";

    // The SDK's facts about an advert, under the keys that the server knows.
    static RawJson ToDictionary(const AdInfo& info);
    static RawJson ToDictionary(const AdImpression& impression);

    std::string PartnerName() const override { return NAME; }

    /// Each format keeps the first app key it gets.
    void UpdateData(const AdPartnerSettings& settings) override;

    void LoadInterstitialAd() override;
    void LoadRewardAd() override;
    void LoadOfferwallAd() override;
    void LoadBannerAd(AdSizeType size, AdPosition position) override;

    void BannerShow() override;
    void BannerHide() override;
    void BannerDestroy() override;

private:
    void OnDestroyed() override;

    void StartShowInterstitial() override;
    void StartShowReward() override;
    void StartShowRewardedInterstitial() override;
    void StartShowOfferwall() override;

    void AddListeners();
    bool TakeAppKey(const AdPartnerSettings& settings, const std::string& key, const char* adUnit, std::string& appKey);
    void OnReport(const AdReport& report);
    void OnSdkInitialized();
    void OnImpression(const AdImpression& impression);

    std::string rewardAppKey;
    std::string interstitialAppKey;
    bool offerwallAvailable = false;
    bool bannerWasShown = false;
};

}
