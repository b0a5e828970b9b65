#pragma once

#include "mobile/adverts/AbstractMobileAdvertising.h"

namespace tillwave
{

/// An ad partner for trying things out: its adverts are message windows, ready three seconds after they are asked for.
class TestAdvertising : public AbstractMobileAdvertising
{
public:
    std::string PartnerName() const override { return "test_ad"; }
    void UpdateData(const AdPartnerSettings& settings) override;

    void LoadInterstitialAd() override;
    void LoadRewardAd() override;

private:
    void StartShowInterstitial() override;
    void StartShowReward() override;

    /// None is ever loaded.
    void StartShowRewardedInterstitial() override {}
};

}
