#pragma once

#include "core/Game.h"

#include <memory>
#include <optional>

namespace tillwave
{

class SimpleLoadingWindow;

/// What the root holds. Only the root, its loaders and the reloader see it; all others go through `Game`.
struct GameState
{
    GameState();
    ~GameState();

    // Placed in the root scene.
    Ref<HUDController> HUD;
    Ref<WindowsController> Windows;
    Ref<SocialNetwork> Social;
    Ref<ShopConfig> Shops;
    Ref<BreakdownConfig> Breakdowns;
    Ref<BasePrefabs> Prefabs;
    Ref<SoundManager> Sound;
    Ref<RateUsController> RateUs;
    Ref<AdMobController> AdMob;
    Ref<DebugConsole> Console;

    // Found or made when first needed.
    Ref<Camera> MainCamera;
    Ref<Canvas> MainCanvas;
    Ref<PreloaderScreen> Preloader;
    Ref<SimpleLoadingWindow> SimpleLoading;
    Ref<GameReloader> Reloader;
    Ref<PlatformMobile> Mobile;

    bool Alive = false;
    bool WasSskError = false;
    bool IsDebugConsole = false;
    std::optional<int> SessionKey;
    std::optional<bool> NeedAdditionalEndStars;
    Vec2 ScreenSize{0};

    Reactive<bool> IsLoaded;
    Reactive<UserData*> UserReactive;
    Reactive<Ref<MapBase>> CurrentMap;
    Promise<> Loading;
    Promise<> NativeLibraries = Promise<>::Resolved();
    Signal<> ScreenResized;
    Signal<> Quitting;

    /// Owns the steps of the running load, of what follows it and of changes of location. A reload renews it.
    Lifetime Load;

    // Kept for the whole run.
    std::unique_ptr<GameLogger> Logger;
    std::unique_ptr<GameNetwork> Network;
    std::unique_ptr<GameTriggers> Triggers;
    std::unique_ptr<GameChecks> Checks;
    std::unique_ptr<ServerDataUpdater> Updater;
    std::unique_ptr<MapLoader> Maps;
    std::unique_ptr<AdvertisingController> Advertising;

    // Made anew by every load.
    std::unique_ptr<DataLoader> Loader;
    std::unique_ptr<GameConsts> Consts;
    std::unique_ptr<GameLocalization> Localization;
    std::unique_ptr<StaticData> Static;
    std::unique_ptr<ServerData> Server;
    std::unique_ptr<MobileServiceProvider> Provider;
    std::unique_ptr<UserData> User;
    std::unique_ptr<PlayInterstitialController> PlayInterstitial;
    std::unique_ptr<MapObjectUpgradeController> UpgradeController;
};

}
