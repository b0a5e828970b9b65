/*
 * Takes the running game down and starts a new load in the same process, and chooses how to react
 * when the application returns from the background. Reload is a chain of promises ending in
 * Restart, where the old player goes and the new load begins. The other half starts at
 * PauseChanged: leaving stores the time and saves, and returning measures the absence against two
 * limits from the settings. The outcome is a reload, a new request for the player's data, or
 * neither.
 */
#include "core/GameReloader.h"

#include "core/Game.h"
#include "core/GameState.h"
#include "core/Locker.h"
#include "core/assets/AssetsManager.h"
#include "engine/Engine.h"
#include "engine/base/Strings.h"
#include "foundation/EventController.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "foundation/Settings.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "gameplay/map/MapLoader.h"
#include "hud/HUDController.h"
#include "hud/LoadingScreens.h"
#include "mobile/PlatformMobile.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/notifications/MobileNotifications.h"
#include "platform/storage/Preferences.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "service/network/GameNetwork.h"
#include "service/provider/MobileServiceProvider.h"
#include "service/sockets/UserSockets.h"
#include "service/staticfiles/StaticDataUpdater.h"
#include "social/SocialNetwork.h"
#include "ui/windows/WindowsController.h"

#include <utility>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

constexpr const char* TAG = "[Reloader]";

// An unforced reload locks the queue before it waits for the answers still due; a forced one skips
// both steps. Invalidate ends either path.
Promise<> DrainQueries(bool force)
{
    QueryManager& queries = Game::MobileServiceProvider().QueryManager();
    if (!force)
        queries.LockNewRequestsQueue();
    const Promise<> answered = force ? Promise<>::Resolved() : queries.WaitForLastAnswers();
    return answered.Then(queries, [&queries] { queries.Invalidate(); });
}

Promise<> CloseSocketsAndWindows()
{
    if (UserSockets* sockets = Game::User().Sockets())
        sockets->Dispose();
    return Game::Windows().CloseAllScreensPromise(TAG, true);
}

void FreeServices()
{
    Game::Social().Free();
    Game::MobileServiceProvider().QueryManager().ResetManager();
    StaticDataUpdater::CheckedGroupsInCurrentSession().clear();
    Game::AdvertisingController().DestroyPartners();
}

}

Promise<> GameReloader::Reload(bool needChangeSsk, bool forceReload)
{
    if (!Game::IsLoaded().Value())
        return Promise<>::Resolved();

    Log::Debug(fmt::format("{} Start Reload Game", TAG));
    if (const Ref<PlatformMobile> mobile = Game::Mobile())
        mobile->Notifications().ClearNotifications();
    Game::OnStartReload();

    // Read after OnStartReload, because a reload renews this lifetime and the steps below must
    // belong to the new one.
    const Owner reload = Game::State().Load;
    const Promise<> restarted = DrainQueries(forceReload)
                                    .Then(reload, CloseSocketsAndWindows)
                                    .Then(reload, CoverAndUnloadMap)
                                    .Then(reload, [] { return AssetsManager::Loader().UnloadAll(); })
                                    .Then(reload, [] { Game::HUD().Free(); })
                                    .Then(reload, [] { return Utils::NextFrame(5); })
                                    .Then(reload, [needChangeSsk] { Restart(needChangeSsk); });
    restarted.Done();
    return restarted;
}

Promise<> GameReloader::CoverAndUnloadMap()
{
    Game::ShowPreloader();
    Util::SetActive(Game::State().SimpleLoading, false);
    return Game::MapLoader().UnloadCurrentMap();
}

// The order matters. The event goes out while the player still exists, and EndRefresh drops a
// waiting request before its player is disposed of. StartLoad is told not to show the preloader,
// which CoverAndUnloadMap has already done. Clearing the locks last also removes keys left over
// from before the reload.
void GameReloader::Restart(bool needChangeSsk)
{
    EventController::TriggerEvent(GameEvents::DeleteDataOnGameReload());
    Game::GameReloader().EndRefresh();
    Game::DisposeUser();
    FreeServices();
    Game::StartLoad(needChangeSsk, false);
    Game::Locker().ClearAllLocks();
}

void GameReloader::OnCreated()
{
    Engine::Get().PauseChanged.Add(this, [this](bool paused) { SetIsActive(!paused); });
}

void GameReloader::SetIsActive(bool value)
{
    // The exchange stores the new value and yields the old one, so a repeated report of the same
    // state stops here. While the game is not alive, the first test fails early and `active` keeps
    // its value.
    if (!Game::Alive() || std::exchange(active, value) == value)
        return;
    Log::Debug(fmt::format("{} ApplicationFocus = {}", TAG, Strings::FlagText(active)));
    // A check still waiting belongs to a return that has already ended, or to one that has come again.
    resumeCheck.RenewLifetime();
    if (active)
        Utils::NextFrame(3).Then(resumeCheck, [this] { CheckResume(); }).Done();
    else
        OnPause();
}

// `active` turns true at once on a return, but `nextFocus` is resolved three frames later by
// CheckResume. A call between the two gets a resolved promise, while earlier callers are still
// waiting.
Promise<> GameReloader::WaitActivate()
{
    return active ? Promise<>::Resolved() : nextFocus;
}

void GameReloader::OnPause()
{
    // The clock may still hold the second of its last tick, which would make the pause seem longer by as much.
    GameTime::MarkNotActual();
    pauseTime = GameTime::Now();
    Game::GameLogger().Save();
    if (Game::HasSettings())
    {
        const int delay = Game::Settings().INACTIVE_RELOAD_MENU;
        Log::Debug(fmt::format("{} AutoReload with {} seconds in {}", TAG, delay,
                               Utils::LocalTimeText(pauseTime + delay, "%Y-%m-%d %H:%M:%S")));
    }
    ApplicationUnFocus.Emit();

    // A phone may end the game in the background without another word.
    if (Game::HasServiceProvider())
        Game::MobileServiceProvider().SaveNow();
    Preferences::Get().Save();
}

void GameReloader::CheckResume()
{
    // Leaving here raises no ApplicationFocus and resolves nothing, so whoever holds a promise
    // from WaitActivate goes on waiting until a later return gets past this test.
    if (Game::IsSskError() || !Game::HasSettings())
        return;

    GameTime::MarkNotActual();
    const std::int64_t delta = GameTime::Now() - pauseTime;
    const int restartDelta = Game::Settings().INACTIVE_RELOAD_MENU;
    Log::Debug(fmt::format("{} Current Time: {}, Pause Time: {}, Delta Time: {}, InGame: False, RestartDelta: {}", TAG,
                           GameTime::Now(), pauseTime, delta, restartDelta));

    // Both limits must be exceeded, not just reached, and a reload limit of zero or less turns the
    // automatic reload off. With limits of 600 and 60, an absence of 601 reloads, 600 only
    // refreshes the player's data and 60 does neither.
    if (restartDelta > 0 && delta > restartDelta)
    {
        Log::Debug(fmt::format("{} RunAutoReload app was inactive for {} sec", TAG, delta));
        Reload(false, false);
    }
    else if (delta > Game::Settings().INACTIVE_TIME)
    {
        Log::Debug(fmt::format("{} App was inactive for {} sec", TAG, delta));
        GetServerUserInfo();
    }
    ApplicationFocus.Emit();
    // A new promise takes the member's place before the old one resolves, so code that waits again
    // from its continuation gets the next return, not this one.
    std::exchange(nextFocus, Promise<>()).Resolve();
}

void GameReloader::GetServerUserInfo()
{
    // The provider is tested first, so a call without one leaves the flag unset and a later call
    // can still go through.
    if (!Game::HasServiceProvider() || std::exchange(refreshPending, true))
        return;

    // A request that fails is made again each time the game comes online.
    const auto ask = [this](GameMode mode) {
        if (mode != GameMode::Online)
            return;
        Game::ServiceProvider()
            .RequestPromise(ServerUserInfoOperation{.Relogin = true})
            .Then(refresh, [this](const ResponsePtr& answer) {
                // Ended before the update, so that this answer closes the subscription and a
                // refresh asked for during Update is not turned away as a duplicate.
                EndRefresh();
                Game::ServerDataUpdater().Update(*answer);
            });
    };
    Game::ServiceProvider().OnConnect().Then(refresh, [this, ask] { Game::Network().Mode().Subscribe(refresh, ask); });
}

// Flag and lifetime go together: clearing the flag alone would let a second subscription start
// beside the first.
void GameReloader::EndRefresh()
{
    refreshPending = false;
    refresh.RenewLifetime();
}

}
