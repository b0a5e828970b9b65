/*
 * Asks an ad partner for a banner while the view is enabled and keeps room for it on the canvas
 * with bannerRect. A request picks the partner, subscribes to its state and load flag and to
 * window and screen changes, and loads only if no banner exists. A loaded report sizes the room
 * and shows the banner unless a window covers it; a failed one destroys it and asks again later.
 * The flag bannerLoaded tells whether the room is set up, which is not the same as the partner's
 * own state.
 */
#include "mobile/adverts/AdBannerView.h"

#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/async/Schedule.h"
#include "engine/canvas/Canvas.h"
#include "foundation/Settings.h"
#include "mobile/adverts/AbstractMobileAdvertising.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "player/ads/UserAds.h"
#include "ui/windows/WindowsController.h"

#include <fmt/core.h>

namespace tillwave
{

namespace
{

const RegisterComponents<AdBannerView> registered;

void Note(const std::string& text)
{
    Log::Info("[ADS]<color=cyan>[BANNER]</color> " + text);
}

}

void AdBannerView::Describe(Fields<AdBannerView>& fields)
{
    fields.Add("bannerRect", &AdBannerView::bannerRect);
}

void AdBannerView::OnCreated()
{
    bannerRect->SetActive(false);
}

void AdBannerView::OnEnabled()
{
    RequestBanner();
}

void AdBannerView::OnDisabled()
{
    // Hides the banner but does not destroy it, so the next enabling can take it up without a new
    // load. During shutdown the partner is not touched.
    if (!Engine::Get().IsShuttingDown())
        VisualDestroyBanner(false);
}

bool AdBannerView::RequestBanner()
{
    const auto refuse = [](const char* reason) {
        Note(reason);
        return false;
    };

    bannerLoaded = false;
    bannerRect->SetActive(false);
    if (!IsAdAvailable())
        return refuse("banner ad is not available");
    // Relies on the IsAdAvailable check above, which found the point and an available banner; do
    // not move it ahead of that.
    const UserPartnersPoint& entry = *AdPoint()->GetAvailableBannerPartner();
    if (!partner)
        partner = entry.Partner();
    if (!partner)
        return refuse("partner not found");
    if (!partner->Inited())
        return refuse("partner is not inited");

    // Read before LoadBannerAd, which sets the state to Loading and would make the note below say
    // so every time.
    const bool alreadyLoading = partner->IsBannerLoading();
    if (partner->IsBannerLoaded())
        Note("existed banner openned");
    // Subscribing comes before the load, so a report that arrives at once is not missed. A banner
    // that was not destroyed is loading or in place already and is not asked for again.
    Listen(entry.ServerPoint);
    if (partner->BannerWasDestroyed())
        partner->LoadBannerAd(BannerSize(), AdPosition::Bottom);
    Note(alreadyLoading ? "banner already loading" : "banner requested");
    return true;
}

// Replace drops the subscription of the previous request, so repeated requests do not add up
// listeners.
void AdBannerView::Listen(int serverPoint)
{
    using State = AbstractMobileAdvertising::State;
    stateSubscription.Replace(partner->CurrentBannerState.Subscribe(this, [this](State state) {
        if (state == State::Failed)
            OnBannerFailed();
        else if (state == State::None)
            OnBannerGone();
    }));
    loadedSubscription.Replace(partner->IsBannerLoadedReactive.Subscribe(this, [this, serverPoint](bool loaded) {
        if (loaded)
            OnBannerLoaded(serverPoint);
    }));
    windowSubscription.Replace(Game::Windows().CurrentScreen().OnChange(
        this, [this](const Ref<AbstractWindow>& window) { OnWindowChanged(static_cast<bool>(window)); }));
    resizeSubscription.Replace(Game::OnScreenResize().Add(this, [this] { OnScreenResized(); }));
}

void AdBannerView::ShowBanner()
{
    if (!bannerLoaded && IsAdAvailable())
        RequestBanner();
}

void AdBannerView::DestroyBanner()
{
    VisualDestroyBanner(true);
}

bool AdBannerView::IsAdAvailable()
{
    const UserAdPoint* point = AdPoint();
    return point && point->IsAvailableBanner() && UserSettings::AdsPresent() && !Game::User().Settings().NoAdsBought();
}

UserAdPoint* AdBannerView::AdPoint()
{
    return AdvertisingController::FindPoint(UserAdType::AD_BANNER);
}

AdSizeType AdBannerView::BannerSize()
{
    // Before the settings exist the standard size is assumed.
    return Game::HasSettings() ? Game::Settings().BannerType : AdSizeType::Standard;
}

float AdBannerView::GetBannerHeight()
{
    switch (BannerSize())
    {
    case AdSizeType::SmartBanner: return 0;
    case AdSizeType::AnchoredAdaptive: return 100;
    default: return 50;
    }
}

int AdBannerView::GetBannerCanvasHeight()
{
    switch (BannerSize())
    {
    case AdSizeType::SmartBanner: return 1980;
    case AdSizeType::AnchoredAdaptive: return 1440;
    default: return 800;
    }
}

float AdBannerView::GetBannerHeight(float bannerHeight)
{
    const float canvasHeight = Game::MainCanvas().GetRect().Size().y;
    if (bannerHeight <= 0 || canvasHeight <= 0)
        return 0;
    // Scales the banner to the canvas. A standard banner of 50 on a canvas 1600 high gets 1600 /
    // 800 * 50 = 100. A smart banner has height 0 and returned above, so no room is kept for it.
    const float room = canvasHeight / static_cast<float>(GetBannerCanvasHeight()) * bannerHeight;
    Note(fmt::format("screen H: {}, banner canvas H: {}, banner H: {} /// result: {}", canvasHeight,
                     GetBannerCanvasHeight(), bannerHeight, room));
    return room;
}

void AdBannerView::OnBannerLoaded(int serverPoint)
{
    if (!IsActiveAndEnabled())
        return VisualDestroyBanner(false);
    // Only the first report sets up the room; a repeated one skips that but is still reported as
    // shown.
    if (!std::exchange(bannerLoaded, true))
    {
        bannerRect->SetActive(true);
        bannerRect->SetSizeDelta({bannerRect->SizeDelta().x, GetBannerHeight(GetBannerHeight())});
    }
    AdvertisingController::ReportShown(AdOptions::Of(UserAdType::AD_BANNER, serverPoint, partner->BannerParams()))
        .Done();
    Game::ForceInvokeScreenResize();
    ShowIfUncovered();
}

void AdBannerView::OnBannerFailed()
{
    // Destroying makes BannerWasDestroyed true, without which the later RequestBanner would not
    // load again.
    VisualDestroyBanner(true);
    if (!IsActiveAndEnabled())
        return;
    const auto delay = static_cast<float>(Game::Settings().BannerReloadDelay);
    Schedule::After(
        this, delay, [this] { RequestBanner(); }, Clock::Real);
}

void AdBannerView::OnBannerGone()
{
    // While banners are still allowed the room stays until the next request, and it is given up
    // only when they no longer are, for instance once the player has bought the game free of ads.
    if (!bannerLoaded || IsAdAvailable())
        return;
    bannerLoaded = false;
    bannerRect->SetActive(false);
    Game::ForceInvokeScreenResize();
}

void AdBannerView::OnWindowChanged(bool windowOpen)
{
    if (bannerLoaded && partner && partner->IsBannerLoaded())
        windowOpen ? partner->BannerHide() : partner->BannerShow();
}

void AdBannerView::OnScreenResized()
{
    if (!bannerLoaded || !partner)
        return;
    // The SDK places its banner only when it shows it.
    partner->BannerHide();
    ShowIfUncovered();
}

void AdBannerView::ShowIfUncovered()
{
    const WindowsController& windows = Game::Windows();
    // A window that is still queued counts as covering the banner too.
    if (IsAdAvailable() && !windows.CurrentScreen().Value() && windows.QueueCount() == 0)
        partner->BannerShow();
    else
        partner->BannerHide();
}

void AdBannerView::VisualDestroyBanner(bool destroyBanner)
{
    Note("VisualDestroyBanner");
    // These listeners go first, so hiding and destroying do not call back into the view. The state
    // subscription stays, which is why OnBannerFailed checks that the view is enabled.
    resizeSubscription.Dispose();
    loadedSubscription.Dispose();
    windowSubscription.Dispose();
    if (!partner)
        return;
    partner->BannerHide();
    if (destroyBanner)
        partner->BannerDestroy();
}

}
