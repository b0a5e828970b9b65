#pragma once

#include "mobile/adverts/InterstitialController.h"

namespace tillwave
{

class AbstractWindow;

/// Shows an interstitial when the player leaves a selling window without buying, and offers the VIP pack once after the
/// upgrades window. There is one for each load.
class PlayInterstitialController : public Lifetime
{
public:
    PlayInterstitialController();

    /// Stops listening to the windows, as its destruction does.
    void Dispose();

    /// Runs `complete` now, or when the advert in progress ends; only the last one given waits.
    void OnAdvertComplete(Action complete);

    /// Asks the HUD for its banner, now that adverts are due.
    void WakeUp();

private:
    void OnWindowClosed(AbstractWindow& window);
    void PlayInterstitial(Action then = {});
    void RunCompletedTask();
    static void PromptVipPack();

    InterstitialController interstitial;
    Subscription windowClosed;
    Action completedTask;
    bool advertInProgress = false;
};

}
