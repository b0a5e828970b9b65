// The root's part in a load: starting it, what follows it, and changes of location.
#include "core/Game.h"

#include "core/BasePrefabs.h"
#include "core/GameState.h"
#include "core/Locker.h"
#include "core/SoundManager.h"
#include "core/load/DataLoader.h"
#include "core/load/PreloaderScreen.h"
#include "engine/base/Screen.h"
#include "engine/scene/Scene.h"
#include "foundation/GameLogger.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "gameplay/map/MapLoader.h"
#include "gameplay/map/MapObjectUpgradeController.h"
#include "gameplay/map/ShopConfig.h"
#include "hud/HUDController.h"
#include "hud/LoadingScreens.h"
#include "hud/windows/GDPRWindow.h"
#include "mobile/adverts/PlayInterstitialController.h"
#include "platform/adverts/AdConsent.h"
#include "platform/device/DebugConsole.h"
#include "platform/notifications/LocalNotifications.h"
#include "player/UserData.h"
#include "player/UserMap.h"
#include "service/ServerLogs.h"
#include "social/MobileSocialConnector.h"
#include "ui/windows/WindowsController.h"

#include <utility>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

/// How long the overlay covers the screen before a change of location begins.
constexpr float CHANGE_MAP_DELAY = 1.2f;
constexpr int SETTLING_FRAMES = 10;

/// The cover that is known, else one in the scenes, else a new one.
template <class T>
T& Show(Ref<T>& cover, const Asset<Template>& source)
{
    if (!cover)
        cover = Scene::FindFirst<T>(Inactive::Include);
    if (!cover)
        cover = source->Instantiate<T>(&Game::Windows().GetObject());
    cover->SetActive(true);
    return *cover;
}

Promise<> Settle()
{
    return Utils::NextFrame(SETTLING_FRAMES);
}

void AskForNotifications()
{
    if (LocalNotifications& notifications = Process::Get<LocalNotifications>(); !notifications.HasPermission())
        notifications.RequestPermission();
}

Promise<> LoadMap(int locationId)
{
    UserMap* map = Game::User().Maps().GetById(locationId);
    if (!map)
        return Promise<>::Rejected(MakeError(fmt::format("[Game] The player has no location {}", locationId)));
    return Game::MapLoader().Load(*map);
}

void UnlockFadeOut()
{
    Game::Locker().Unlock(Game::FADEOUT_LOCK);
}

}

void Game::ShowPreloader()
{
    Show(State().Preloader, BasePrefabs().PreloaderScreen).Initialize();
}

void Game::ShowSimpleLoading()
{
    Show(State().SimpleLoading, BasePrefabs().SimpleLoadingWindow).Init();
}

void Game::OnStartReload()
{
    GameState& state = State();
    state.Load.RenewLifetime();
    state.IsLoaded.Set(false);
    std::exchange(state.Loading, Promise<>()).Reject();
}

void Game::StartLoad(bool needChangeSsk, bool needShowPreloader)
{
    GameState& state = State();
    OnStartReload();
    Util::SetActive(state.Console, false);
    if (needShowPreloader)
        ShowPreloader();

    // A load that fails has logged why, and leaves the preloader standing.
    state.Loader = DataLoader::Create(needChangeSsk);
    state.Loader->Load(state.Preloader).Then(state.Load, [] { return Utils::NextFrame(3); }).Then(state.Load, [] {
        Log::Guard(OnLoadComplete);
    });
}

void Game::OnLoadComplete()
{
    GameState& state = State();

    // Whoever hears that the game is loaded may reload it at once, which must stop the steps below.
    const Owner load = state.Load;

    Log::Debug("OnLoadComplete");
    Locker().ClearAllLocks();
    ServerLogs::LoadGame();
    DataLoader().OnGameLoad();
    Utils::NextFrame().Then(load, ServerLogs::SavesLogsOccupiedSpace);

    Sound().OnActivate();
    User().OnLoad();

    // The login's answer waits for the player to be loaded. One that asked for a newer version has just turned the
    // preloader into a request to update, which must stay.
    if (IsSskError())
        return GameLogger::Error(MakeError("SSK Error"));
    state.IsLoaded.Set(true);
    if (!load.IsAlive())
        return;
    state.ScreenSize = Screen::Get().Size();
    HUD().InitHud();
    state.PlayInterstitial = std::make_unique<PlayInterstitialController>();
    state.UpgradeController = std::make_unique<MapObjectUpgradeController>();
    GameLoadingPromise().Resolve();

    Settle()
        .Then(load, AskForNotifications)
        .Then(load, Settle)
        .Then(load, GDPRWindow::GDPRCheck)
        .Then(load, CheckConsent)
        .Then(load, MobileSocialConnector::CheckAdvertProfile)
        .Then(load, [] { return Preloader()->CheckSocialSave(); })
        .Then(load, [] { return LoadMap(ShopConfig().CurrentLocation()); })
        .Then(load, OnGameStart)
        .Then(load, FadeOut)
        .Finally(load, UnlockFadeOut)
        .Done();
}

Promise<> Game::CheckConsent()
{
    return Process::Get<AdConsent>().GatherConsent();
}

Promise<> Game::OnGameStart()
{
    ServerLogs::SendLog("game_enter");
    return Windows().CheckRestartWindowQueue();
}

Promise<> Game::FadeOut()
{
    Log::Warning("FadeOut");
    Locker().LockOnce(FADEOUT_LOCK);
    return Preloader()->FadeOut().Then(State().Load, [] {
        Util::SetActive(State().SimpleLoading, false);
        UnlockFadeOut();
    });
}

void Game::ChangeMap(int locationId)
{
    // A reload under way opens the current location by itself.
    if (!IsLoaded().Value())
        return;

    const Owner load = State().Load;
    ShowSimpleLoading();
    Utils::Wait(CHANGE_MAP_DELAY)
        .Then(load, [locationId] { return LoadMap(locationId); })
        .Then(load, OnGameStart)
        .Then(load, Settle)
        .Then(load, FadeOut)
        .Finally(load, UnlockFadeOut)
        .Done();
}

void Game::UnloadMap(Action complete)
{
    MapLoader().UnloadCurrentMap().Then(State().Load, std::move(complete)).Done();
}

}
