/*
 * Watches windows close and decides by their type, and by whether the player bought something, if
 * an interstitial follows. PlayInterstitial marks the advert as in progress until its road ends.
 * Then the task left through OnAdvertComplete runs, followed by the closing's own follow-up.
 */
#include "mobile/adverts/PlayInterstitialController.h"

#include "core/Game.h"
#include "engine/scene/Scene.h"
#include "hud/windows/BankWindow.h"
#include "hud/windows/BoostBuyWindow.h"
#include "hud/windows/CustomizeUpgradeWindow.h"
#include "hud/windows/PackWindows.h"
#include "hud/windows/UpgradesWindow.h"
#include "mobile/adverts/AdBannerView.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

template <class Window>
bool LeftWithoutBuying(const AbstractWindow& window)
{
    // The cast gives null for other window types, so they count as not left.
    const auto* selling = dynamic_cast<const Window*>(&window);
    return selling && !selling->ActionPerformed;
}

}

PlayInterstitialController::PlayInterstitialController()
{
    // The stored state is loaded before any closing window can ask for an advert.
    interstitial.Init();
    windowClosed =
        Game::Windows().WindowClosedEvent.Add(this, [this](AbstractWindow& window) { OnWindowClosed(window); });
}

void PlayInterstitialController::Dispose()
{
    windowClosed.Dispose();
}

void PlayInterstitialController::OnAdvertComplete(Action complete)
{
    completedTask = std::move(complete);
    if (!advertInProgress)
        RunCompletedTask();
}

void PlayInterstitialController::WakeUp()
{
    if (const Ref<AdBannerView> banner = Scene::FindFirst<AdBannerView>())
        banner->ShowBanner();
}

void PlayInterstitialController::OnWindowClosed(AbstractWindow& window)
{
    if (!Game::IsLoaded().Value())
        return;
    // A purchase spares the player the advert but not the VIP offer; without one, the offer waits
    // until the advert is over.
    if (const auto* upgrades = dynamic_cast<const UpgradesWindow*>(&window))
        return upgrades->ActionPerformed ? PromptVipPack() : PlayInterstitial(PromptVipPack);

    // Closing a bank that lies over several other windows shows no advert, because the player is
    // still inside them.
    const bool leftBank = LeftWithoutBuying<BankWindow>(window) && Game::Windows().OpenedWindowsCount() <= 1;
    if (leftBank || LeftWithoutBuying<HRWindow>(window) || LeftWithoutBuying<BoostBuyWindow>(window) ||
        LeftWithoutBuying<CustomizeUpgradeWindow>(window))
        PlayInterstitial();
}

void PlayInterstitialController::PlayInterstitial(Action then)
{
    const Action proceed = [then] {
        if (then)
            then();
    };
    // Without adverts the follow-up runs at once and the flag is never raised.
    if (!UserSettings::AdsPresent())
        return proceed();

    Log::Info("--\nAdvert present, show interstitial!--\n");
    advertInProgress = true;
    interstitial
        .ShowAdvert(Owner(this).Bind([this, proceed] {
            // Lowered before the task runs, so that a task which calls OnAdvertComplete gets its
            // action run immediately.
            advertInProgress = false;
            RunCompletedTask();
            proceed();
        }))
        .Done();
}

void PlayInterstitialController::RunCompletedTask()
{
    // The slot is emptied first, so the task runs once and may leave a new one behind.
    if (const Action task = std::exchange(completedTask, {}))
        task();
}

void PlayInterstitialController::PromptVipPack()
{
    UserSettings& settings = Game::User().Settings();
    if (settings.VipPackPrompted())
        return;
    // The offer is marked when it closes, not when it opens; if no window came, it can be made
    // again.
    if (const Ref<VipPackWindow> offer = VipPackWindow::Of())
        offer->ClosePromise.Then(settings, [&settings] { settings.SetPrompted(Pack::Vip); }).Done();
}

}
