#pragma once

#include "platform/adverts/AdConsent.h"
#include "platform/adverts/AdMediation.h"
#include "platform/adverts/AppOpenAds.h"
#include "platform/standins/StandIn.h"

#include <vector>

/// Test adverts in place of the ads SDKs'. A full-screen one lasts a few seconds and can be skipped.
namespace tillwave
{

class StandInPanel;

class DesktopAdMediation : public AdMediation, public StandIn
{
public:
    /// Anything but `Normal` leaves requests unfilled.
    Outcome Loading = Outcome::Normal;

    /// `Cancel` skips each advert at once.
    Outcome Showing = Outcome::Normal;

    void SetListener(std::function<void(const AdReport&)> value) override { listener = std::move(value); }
    void SetMetaData(const std::string& key, const std::string& value) override { metaData[key] = value; }
    void Initialize(const std::string& appKey, const std::string& adUnit) override;
    void OnApplicationPause(bool paused) override;

    bool IsRewardedVideoAvailable() const override { return videoAvailable; }
    void ShowRewardedVideo() override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady; }
    void ShowInterstitial() override;

    void LoadBanner(BannerSize size, BannerEdge edge) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;

    bool IsOfferwallAvailable() const override { return offerwallAvailable; }
    void ShowOfferwall() override;
    void RequestOfferwallCredits() override;

    /// No offerwall exists until this is called.
    void OpenOfferwallForBusiness();

    bool IsBannerVisible() const;
    const std::map<std::string, std::string>& MetaData() const { return metaData; }

    /// The app key with which each ad unit was last initialised.
    const std::map<std::string, std::string>& AppKeys() const { return appKeys; }

private:
    void Report(std::vector<AdReport> reports);
    void LoadVideo();
    AdImpression NewImpression(const std::string& adUnit, double revenue);

    std::function<void(const AdReport&)> listener;
    std::map<std::string, std::string> metaData;
    std::map<std::string, std::string> appKeys;
    int auctions = 0;
    bool videoAvailable = false;
    bool interstitialReady = false;
    bool offerwallAvailable = false;
    int offerwallCredits = 0;
    Ref<StandInPanel> banner;
    Lifetime bannerRequest;
};

class DesktopAppOpenAds : public AppOpenAds, public StandIn
{
public:
    Outcome Loading = Outcome::Normal;
    Outcome Showing = Outcome::Normal;

    DesktopAppOpenAds();

    void Initialize(std::function<void()> done) override { LaterOffThread(std::move(done)); }
    void SetAppStateListener(std::function<void(AppState)> value) override { listener = std::move(value); }
    void Load(const std::string& adUnitId, LoadCallback done) override;

private:
    class Advert;

    std::function<void(AppState)> listener;
};

/// The desktop lies outside any consent law, so only the player's own request shows a form.
class DesktopAdConsent : public AdConsent, public StandIn
{
public:
    Promise<> GatherConsent() override;
    void ShowPrivacyOptionsForm() override;

    bool AllowsPersonalAdverts() const { return personalAdverts; }

private:
    bool personalAdverts = false;
};

}
