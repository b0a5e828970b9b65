/*
 * Stands in for an ad network: loads complete on a timer and adverts are info windows. Each load
 * calls the base class first and reports success after LOAD_SECONDS. A show reports the opening at
 * once, and the window's ClosePromise drives the callbacks that end it.
 */
#include "mobile/adverts/TestAdvertising.h"

#include "engine/async/Schedule.h"
#include "hud/windows/InfoWindow.h"

namespace tillwave
{

namespace
{

constexpr float LOAD_SECONDS = 3;
constexpr float REWARD_SECONDS = 5;

}

void TestAdvertising::UpdateData(const AdPartnerSettings&)
{
    inited = true;
    LoadRewardAd();
    LoadInterstitialAd();
}

void TestAdvertising::LoadInterstitialAd()
{
    AbstractMobileAdvertising::LoadInterstitialAd();
    Schedule::After(this, LOAD_SECONDS, [this] { OnInterstitialLoaded(); });
}

void TestAdvertising::LoadRewardAd()
{
    AbstractMobileAdvertising::LoadRewardAd();
    Schedule::After(this, LOAD_SECONDS, [this] { OnRewardLoaded(); });
}

void TestAdvertising::StartShowInterstitial()
{
    OnInterstitialOpened();
    const Ref<InfoWindow> window = InfoWindow::Of("Interstitial", "this is test interstitial");
    if (!window)
        return OnInterstitialNotShown();
    window->ClosePromise.Then(this, [this] { OnInterstitialClosed(); });
}

void TestAdvertising::StartShowReward()
{
    OnRewardOpened();
    const Ref<InfoWindow> window = InfoWindow::Of("Reward", "this is test reward. You will rewarded after 5 sec.");
    if (!window)
        return OnRewardClosed();
    // The timer is tied to the window and only swaps its text; the reward itself is granted when
    // the window closes.
    Schedule::After(window, REWARD_SECONDS,
                    [window] { window->InitEmpty("Reward", "Rewarded! Close the window", true); });
    // The reward is reported before the closing.
    window->ClosePromise.Then(this, [this] {
        OnRewarded();
        OnRewardClosed();
    });
}

}
