#pragma once

#include "engine/async/Reactive.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tillwave
{

class AdMobController;
class AdvertisingController;
class BasePrefabs;
class BreakdownConfig;
class Camera;
class Canvas;
class DataLoader;
class DebugConsole;
class EventSystem;
class GameChecks;
class GameLocalization;
class GameLogger;
class GameNetwork;
class GameReloader;
class GameTriggers;
class HUDController;
class IServiceProvider;
class Loader;
class Locker;
class MapBase;
class MapLoader;
class MapObjectUpgradeController;
class MobileServiceProvider;
class PlatformMobile;
class PlayInterstitialController;
class PreloaderScreen;
class RateUsController;
class ServerData;
class ServerDataUpdater;
class ShopConfig;
class SocialNetwork;
class SoundManager;
class StaticData;
class UserData;
class WindowsController;
struct GameConsts;
struct Settings;

/// The root of the game: it makes the services, runs the loads, and is where every part finds the others.
///
/// An accessor that returns a reference throws when its service does not exist. Code that may run before the first
/// load, in the middle of a reload or after quitting asks the matching `Has...` first.
class Game final : public Component
{
public:
    static constexpr const char* FADEOUT_LOCK = "Preloader.FadeOut.Lock";

    Game();
    ~Game() override;

    static void Describe(Fields<Game>& fields);

    static bool Exists();
    static Game& Instance();

    // Made anew by every load.

    static bool HasUser();
    static UserData& User();

    /// The player, or null between a reload's teardown and its load.
    static const Reactive<UserData*>& UserReactive();

    static bool HasStatic();
    static StaticData& Static();
    static bool HasSettings();
    static const tillwave::Settings& Settings();
    static bool HasLocalization();
    static GameLocalization& Localization();
    static bool HasServiceProvider();
    static IServiceProvider& ServiceProvider();
    static tillwave::MobileServiceProvider& MobileServiceProvider();
    static ServerData& Server();
    static const GameConsts& Consts();
    static tillwave::DataLoader& DataLoader();

    /// Null until the first load has completed.
    static PlayInterstitialController* PlayInterstitial();
    static MapObjectUpgradeController& UpgradeController();

    // Kept for the whole run.

    static tillwave::GameLogger& GameLogger();
    static tillwave::GameReloader& GameReloader();
    static GameNetwork& Network();
    static tillwave::ServerDataUpdater& ServerDataUpdater();
    static GameTriggers& Triggers();
    static GameChecks& Checks();
    static tillwave::MapLoader& MapLoader();
    static tillwave::AdvertisingController& AdvertisingController();

    /// Empty in a web page.
    static Ref<PlatformMobile> Mobile();
    static Ref<PreloaderScreen> Preloader();

    // Placed in the root scene.

    static HUDController& HUD();
    static tillwave::Locker& Locker();
    static tillwave::Loader& Loader();
    static WindowsController& Windows();
    static SocialNetwork& Social();
    static tillwave::ShopConfig& ShopConfig();
    static tillwave::BreakdownConfig& BreakdownConfig();
    static const tillwave::BasePrefabs& BasePrefabs();
    static SoundManager& Sound();
    static tillwave::RateUsController& RateUsController();
    static AdMobController& AdMob();
    static Ref<Camera> MainCamera();
    static Canvas& MainCanvas();
    static tillwave::EventSystem& EventSystem();

    // The state of the run.

    /// From the start of the root until the application quits.
    static bool Alive();

    /// False while the application is in the background.
    static bool IsActive();
    static bool IsTablet();
    static const Reactive<bool>& IsLoaded();
    static Reactive<Ref<MapBase>>& CurrentMap();

    /// Resolves when the running load completes; rejected when another takes its place.
    static Promise<> GameLoadingPromise();

    /// The end of the chain on which the phone's SDKs start one after another; a start assigns the longer chain.
    static Promise<>& LoadNativeLibrariesPromise();

    static std::optional<int> SessionKey();
    static void SetSessionKey(std::optional<int> key);

    /// Set for good by a session conflict, an outdated version or a refused player.
    static bool IsSskError();

    static bool NeedAdditionalEndStars();
    static void SetNeedAdditionalEndStars(bool value);
    static void SetIsDebugConsole(bool value);

    /// Raised one frame after the screen's size or orientation changes.
    static Signal<>& OnScreenResize();
    static void ForceInvokeScreenResize();

    /// Raised first when the application quits, while every service still exists.
    static Signal<>& ApplicationQuit();

    /// Runs `action` at once on the main thread; from any other, at the next fixed step.
    static void ExecuteOnMainThread(Action action);

    /// The key itself while there are no texts.
    static std::string Localize(const std::string& key, const std::vector<std::string>& parameters = {});

    static void ShowPreloader();
    static void ShowSimpleLoading();

    /// Loads the player's location behind the small loading overlay.
    static void ChangeMap(int locationId);
    static void UnloadMap(Action complete);

    static Promise<> CheckConsent();

    /// Opens the game's page in the store.
    static void UpdateBuild();
    static void Quit();

    /// Another copy of the game has taken the session.
    static void OnSskError();
    static void OnVersionError();
    static void OnBadUid();

private:
    friend class tillwave::DataLoader;
    friend class tillwave::GameReloader;

    static struct GameState& State();

    void OnStarted() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroyed() override;

    void Init();
    void OnApplicationQuit();

    static void OnStartReload();
    static void StartLoad(bool needChangeSsk, bool needShowPreloader);
    static void OnLoadComplete();
    static Promise<> OnGameStart();
    static Promise<> FadeOut();
    static void DisposeUser();

    std::unique_ptr<GameState> state;
};

}
