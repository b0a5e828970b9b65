/*
 * Counts down to a rewarded advert and gives the caller a promise of the outcome. Of opens the
 * window, Init starts the timer, and at zero ShowAd either starts the advert or closes the window.
 * A watched advert resolves the promise with its options before the window closes. OnClose then
 * resolves it with nothing, which counts only if no options came first.
 */
#include "mobile/adverts/InterstitialShowAdWindow.h"

#include "core/Game.h"
#include "engine/async/Schedule.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Label.h"
#include "mobile/adverts/AdvertisingController.h"
#include "player/ads/UserAdPoint.h"
#include "ui/controls/BasicButton.h"
#include "ui/windows/WindowsController.h"

namespace tillwave
{

namespace
{

const RegisterComponents<InterstitialShowAdWindow> registered;

constexpr float TIME_INTERVAL = 0.5f;

/// In front of the HUD's loading curtain.
constexpr int SORTING_ORDER = 25;

}

void InterstitialShowAdWindow::Describe(Fields<InterstitialShowAdWindow>& fields)
{
    fields.Inherit<AbstractWindow>();
    fields.Add("titleText", &InterstitialShowAdWindow::titleText);
    fields.Add("mainText", &InterstitialShowAdWindow::mainText);
    fields.Add("timerText", &InterstitialShowAdWindow::timerText);
    fields.Add("closeText", &InterstitialShowAdWindow::closeText);
    fields.Add("closeButton", &InterstitialShowAdWindow::closeButton);
}

InterstitialShowAdWindow::Result InterstitialShowAdWindow::Of(const std::string& title, const std::string& main,
                                                              int adType, float showTime)
{
    const Ref<InterstitialShowAdWindow> window = Game::Windows().ScreenChange<InterstitialShowAdWindow>(
        false, [&](InterstitialShowAdWindow& opened) { opened.Init(title, main, adType, showTime); }, false);
    // Without a window nothing would ever settle the promise, so the caller gets an empty result
    // at once.
    return window ? window->closeResult : Result::Resolved(std::nullopt);
}

void InterstitialShowAdWindow::Init(const std::string& title, const std::string& main, int point, float showTime)
{
    // Holds the window open until CloseManual lifts the ban.
    CanClose.Set(false);
    titleText->SetText(title);
    mainText->SetText(main);
    closeText->SetText(Game::Localize("no_ths"));
    closeButton->SetOnClick(this, [this] { OnRewardCancel(); });
    GetObject().GetOrAdd<Canvas>().SortAt(SortingLayer::Foreground, SORTING_ORDER);

    adType = point;
    timeLeft = showTime;
    timer = Schedule::Every(this, TIME_INTERVAL, [this] {
        timeLeft -= TIME_INTERVAL;
        UpdateTimer();
    });
    // Shows the first number without waiting for a tick. It must follow the assignment of the
    // timer, because a showTime of 0 disposes of it here and goes straight to ShowAd.
    UpdateTimer();
}

void InterstitialShowAdWindow::UpdateTimer()
{
    // The cast drops the half: from 3 seconds the label reads 3, 2, 2, 1, 1, 0, and the sixth tick
    // starts the advert.
    if (timeLeft > 0)
        return timerText->SetText(Game::Localize("video_after", {std::to_string(static_cast<int>(timeLeft))}));
    // Stopped first, or later ticks would ask for the advert again.
    timer.Dispose();
    ShowAd();
}

void InterstitialShowAdWindow::ShowAd()
{
    AdvertisingController& adverts = Game::AdvertisingController();
    if (!adverts.IsAdvertAvailable(adType) || adverts.IsAdShowing())
        return CloseManual();
    // Set before the request, so that a late press of the close button can't cancel a running
    // advert.
    advertStarted = true;
    adverts.ShowAdPoint(adType, Owner(this).Bind([this](const AdOptions& options) { OnRewardComplete(options); }),
                        Owner(this).Bind([this] {
                            Log::Info("Rewarded Interstitial failed watching");
                            CloseManual();
                        }));
}

void InterstitialShowAdWindow::OnRewardComplete(const AdOptions& options)
{
    Log::Info("Rewarded Interstitial complete watching");
    AdvertisingController::ReportShown(options)
        .Then([result = closeResult, options] { result.Resolve(options); })
        .Finally(this, [this] { CloseManual(); })
        .Done();
}

void InterstitialShowAdWindow::OnRewardCancel()
{
    if (advertStarted)
        return;
    Log::Info("Rewarded Interstitial canceled");
    // Declining is noted on the point only if there was an advert to decline.
    if (Game::AdvertisingController().IsAdvertAvailable(adType))
        AdvertisingController::FindPoint(adType)->DislinePoint();
    CloseManual();
}

void InterstitialShowAdWindow::CloseManual()
{
    CanClose.Set(true);
    Close();
}

void InterstitialShowAdWindow::OnClose()
{
    timer.Dispose();
    closeResult.Resolve(std::nullopt);
}

}
