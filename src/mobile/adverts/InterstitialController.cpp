/*
 * Leads a request for an interstitial to one of three ends: nothing to show, a detour through the
 * no-ads window that starts the request again, or an advert behind the HUD's curtain. The curtain
 * waits on a promise that the advert's outcome resolves, after the caller's action has run. A
 * completed advert also stamps the current day into the preferences.
 */
#include "mobile/adverts/InterstitialController.h"

#include "core/Game.h"
#include "engine/base/Time.h"
#include "foundation/GameTime.h"
#include "foundation/Utils.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "hud/windows/PackWindows.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/adverts/HUDLoadingScreen.h"
#include "platform/storage/Preferences.h"
#include "player/UserData.h"
#include "player/UserSettings.h"
#include "player/ads/UserAdType.h"

namespace tillwave
{

namespace
{

constexpr const char* STATE_KEY = "InterstitialState";

}

void InterstitialState::Describe(Fields<InterstitialState>& fields)
{
    fields.Add("last_access", &InterstitialState::LastAccess, Write::Always);
}

InterstitialState InterstitialState::LoadState()
{
    // Text that can't be parsed counts as no record, so LastAccess falls back to 0.
    try
    {
        return FromJsonText<InterstitialState>(Preferences::Get().GetString(STATE_KEY, "{}"));
    }
    catch (const JsonError&)
    {
        return {};
    }
}

void InterstitialState::SaveState(const InterstitialState& state)
{
    Preferences::Get().SetString(STATE_KEY, ToJsonText(state));
}

bool InterstitialState::UpdateAccess()
{
    const int today = static_cast<int>(Time::UnixSeconds() / GameTime::ONE_DAY_SECONDS);
    // The new day is stored before the comparison, so a second call on the same day returns false
    // and the caller skips the save.
    if (std::exchange(LastAccess, today) == today)
        return false;
    Log::Warning("-- Last Day Updated");
    return true;
}

void InterstitialController::Init()
{
    state = std::make_shared<InterstitialState>(InterstitialState::LoadState());
}

Promise<> InterstitialController::ShowAdvert(Action onAdvertEnd) const
{
    if (!Game::IsLoaded().Value())
        return Promise<>::Resolved();
    UserSettings& settings = Game::User().Settings();
    // Player settings live for one load; if they are gone, or the game is not loaded, the action
    // belongs to a past load and is dropped.
    const auto sameLoad = [player = Owner(settings)] { return player.IsAlive() && Game::IsLoaded().Value(); };
    const Action proceed = [onAdvertEnd, sameLoad] {
        if (onAdvertEnd && sameLoad())
            onAdvertEnd();
    };

    if (settings.NoAdsBought())
    {
        proceed();
        return Promise<>::Resolved();
    }
    if (!settings.NoAdsPrompted())
    {
        // The continuation works on a copy that shares the state pointer. The prompt is marked
        // before the second call, which would otherwise open the offer again; a purchase made
        // meanwhile ends that call early.
        return AbstractWindow::WhenClosed(NoAdsWindow::Of()).Then(settings, [&settings, road = *this, onAdvertEnd] {
            settings.SetPrompted(Pack::NoAds);
            return road.ShowAdvert(onAdvertEnd);
        });
    }

    const Promise<> ended;
    const auto endAfter = [proceed, ended](const Promise<>& last) {
        last.Finally(proceed).Finally([ended] { ended.Resolve(); }).Done();
    };
    const auto onComplete = [endAfter, state = state, player = Owner(settings)](const AdOptions& options) {
        endAfter(Utils::NextFrame().Then(player, [options] { return AdvertisingController::ReportShown(options); }));
        // The state is null until Init has run.
        if (state && state->UpdateAccess())
            InterstitialState::SaveState(*state);
    };
    const auto show = [onComplete, endAfter, sameLoad, ended] {
        // A reload during the curtain's fade must still resolve the promise, or the curtain would
        // wait forever.
        if (!sameLoad())
            return ended.Resolve();
        Game::AdvertisingController().ShowAdPoint(UserAdType::AD_INTERSTITIAL, onComplete,
                                                  [endAfter] { endAfter(Utils::NextFrame()); });
    };
    return Game::HUD().Content()->LoadingScreen->ShowInterstitial(show, ended);
}

}
