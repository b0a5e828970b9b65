/*
 * Draws a curtain that hides the change between the game and an interstitial. `ShowInterstitial`
 * fades it in, starts the advert under it, waits for the advert's promise, fades out and only then
 * runs the follow-up action. The curtain is resized at each screen change.
 */
#include "mobile/adverts/HUDLoadingScreen.h"

#include "core/Game.h"
#include "engine/base/Screen.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Label.h"
#include "engine/canvas/UiTweens.h"
#include "foundation/Utils.h"

namespace tillwave
{

namespace
{

const RegisterComponents<HUDLoadingScreen> registered;

constexpr float FADE_DURATION = 0.2f;
constexpr float INTERSTITIAL_LOADING_DURATION = 0.3f;

/// How far the curtain reaches past each edge of the screen.
constexpr float OVERLAP = 10;

}

void HUDLoadingScreen::Describe(Fields<HUDLoadingScreen>& fields)
{
    fields.Add("background", &HUDLoadingScreen::background);
    fields.Add("canvasGroup", &HUDLoadingScreen::canvasGroup);
    fields.Add("loadingText", &HUDLoadingScreen::loadingText);
}

void HUDLoadingScreen::OnCreated()
{
    Canvas& canvas = GetObject().GetOrAdd<Canvas>();
    canvas.SortAt(SortingLayer::Foreground, canvas.Order);
    SetActive(false);
}

void HUDLoadingScreen::OnStarted()
{
    Game::OnScreenResize().Add(this, [this] { ResizeBySafeArea(); });
    ResizeBySafeArea();
}

Promise<> HUDLoadingScreen::ShowInterstitial(Action onShowAction, Promise<> advert,
                                             std::function<Promise<>()> afterAdvertAction)
{
    SetActive(true);
    loadingText->SetText(Game::Localize("loading"));
    IsShown.Set(true);
    canvasGroup->Alpha = 0;

    // A reload may take the curtain away at any step, and the chain still has to end.
    const Ref<HUDLoadingScreen> self = this;
    // Besides the advert itself the chain takes about a second: 0.2 to fade in, 0.3 of waiting on
    // either side of the advert and 0.2 to fade out.
    return FadeTo(1)
        .Then([] { return Utils::Wait(INTERSTITIAL_LOADING_DURATION); })
        .Then([onShowAction, advert] {
            if (onShowAction)
                onShowAction();
            return advert;
        })
        .Then([] { return Utils::Wait(INTERSTITIAL_LOADING_DURATION); })
        .Then([self] { return self ? self->FadeTo(0) : Promise<>::Resolved(); })
        .Finally(this,
                 [this] {
                     // This runs after a rejected advert too, so the curtain does not stay up.
                     SetActive(false);
                     IsShown.Set(false);
                 })
        .Then([afterAdvertAction] { return afterAdvertAction ? afterAdvertAction() : Promise<>::Resolved(); });
}

Promise<> HUDLoadingScreen::FadeTo(float alpha)
{
    // A tween that breaks off counts as finished, so the chain goes on.
    return Tweens::Fade(*canvasGroup, alpha, FADE_DURATION).ToPromise().Catch([] {});
}

void HUDLoadingScreen::ResizeBySafeArea()
{
    // The delta is cleared first, so that `Size` below gives the bare size. With a width of 1000
    // and screen edges at -540 and 500, the reach is 540 and the delta 2 * 550 - 1000 = 100.
    background->SetSizeDelta(Vec2(0));
    const Vec2 leftBottom = background->ScreenToLocal(Vec2(0)).value_or(Vec2(0));
    const Vec2 rightTop = background->ScreenToLocal(Screen::Get().Size()).value_or(Vec2(0));
    const Vec2 reach = glm::max(glm::abs(leftBottom), glm::abs(rightTop));
    background->SetSizeDelta(2.f * (reach + OVERLAP) - background->Size());
}

}
