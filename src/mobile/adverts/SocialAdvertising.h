#pragma once

#include "mobile/adverts/AbstractMobileAdvertising.h"

namespace tillwave
{

/// The ad partner of a game inside a social network's page: the page plays one video for all three formats.
class SocialAdvertising : public AbstractMobileAdvertising
{
public:
    std::string PartnerName() const override { return "social"; }
    void UpdateData(const AdPartnerSettings& settings) override;

    void LoadInterstitialAd() override;
    void LoadRewardAd() override;
    void LoadRewardedInterstitialAd() override;

    /// Asks the page whether it has a video; never rejects.
    Promise<> VerifyAdvExistence();

private:
    enum class RewardType
    {
        Interstitial,
        Reward,
        RewardedInterstitial
    };

    void StartShowInterstitial() override { ShowAdv(RewardType::Interstitial); }
    void StartShowReward() override { ShowAdv(RewardType::Reward); }
    void StartShowRewardedInterstitial() override { ShowAdv(RewardType::RewardedInterstitial); }

    void ShowAdv(RewardType type);
    void OnVideoPlayed(RewardType type);
    void OnVideoFailed();
    void OnDeactivate();
    void OnActivate();
};

}
