/*
 * Owns the running game's services and gives static access to them. One Game component keeps them
 * in a GameState, and the static functions reach it through the Root pointer that the constructor
 * sets and the destructor clears. OnStarted creates the logger and calls Init, which builds the
 * first services and starts loading. A service may not be there yet, so many accessors throw while
 * theirs is missing, and the Has functions tell beforehand. Quitting ends in OnApplicationQuit,
 * which lets listeners act, disposes of the user and saves the preferences.
 */
#include "core/Game.h"

#include "core/BasePrefabs.h"
#include "core/DebugTools.h"
#include "core/GameLocalization.h"
#include "core/GameReloader.h"
#include "core/GameState.h"
#include "core/GameTriggers.h"
#include "core/Locker.h"
#include "core/ServerData.h"
#include "core/SoundManager.h"
#include "core/assets/AssetsManager.h"
#include "core/load/DataLoader.h"
#include "core/load/PreloaderScreen.h"
#include "engine/Engine.h"
#include "engine/async/Schedule.h"
#include "engine/async/Threads.h"
#include "engine/base/Screen.h"
#include "engine/base/Strings.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/render/Camera.h"
#include "foundation/BuildSettings.h"
#include "foundation/EventController.h"
#include "foundation/GameLogger.h"
#include "foundation/GameTime.h"
#include "foundation/Util.h"
#include "foundation/Utils.h"
#include "gameplay/map/BreakdownConfig.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/MapLoader.h"
#include "gameplay/map/MapObjectUpgradeController.h"
#include "gameplay/map/ShopConfig.h"
#include "hud/HUDController.h"
#include "hud/windows/InfoWindow.h"
#include "hud/windows/UpdateWindows.h"
#include "mobile/PlatformMobile.h"
#include "mobile/RateUsController.h"
#include "mobile/adverts/AdMobController.h"
#include "mobile/adverts/AdvertisingController.h"
#include "mobile/adverts/PlayInterstitialController.h"
#include "platform/device/DebugConsole.h"
#include "platform/device/Device.h"
#include "platform/storage/Preferences.h"
#include "player/GameChecks.h"
#include "player/ServerDataUpdater.h"
#include "player/UserData.h"
#include "player/static/StaticData.h"
#include "service/ServerLogs.h"
#include "service/network/GameNetwork.h"
#include "service/provider/MobileServiceProvider.h"
#include "social/SocialNetwork.h"
#include "ui/windows/Loader.h"
#include "ui/windows/WindowsController.h"

#include <mutex>
#include <stdexcept>
#include <utility>

#include <fmt/core.h>

namespace tillwave
{
namespace
{

const RegisterComponents<Game> registered;

constexpr const char* NEED_ADDITIONAL_STARS_PREFS_KEY = "need_additional_stars";
constexpr int TARGET_FRAME_RATE = 60;

// A press becomes a drag after this many pixels at that density.
constexpr float BASE_THRESHOLD = 10;
constexpr float BASE_DPI = 96;

/// A plain pointer, so that the services can still be reached from the hooks of a scene that is being taken down.
struct Root
{
    Game* Instance = nullptr;
};

/// Other threads cannot look into `Process`, so this alone is kept outside it.
struct Handover
{
    std::mutex Mutex;
    std::optional<MainThread> Thread;

    static Handover& Get()
    {
        static Handover handover;
        return handover;
    }
};

// Turns a raw, unique or scene pointer into a reference and throws std::logic_error when it is
// null. The type name comes from decltype, which does not evaluate its operand, so the null
// pointer is not followed.
template <class Pointer>
auto& Required(const Pointer& service)
{
    if (!service)
        throw std::logic_error("The game has no " + Strings::TypeName(typeid(decltype(*service))) + " at this point");
    return *service;
}

std::string DescribeDevice()
{
    const DeviceFacts& facts = Device::Get().Facts;
    std::string lines;
    // Each line starts with its own break, so the text can be appended straight to "GameStarted".
    const auto add = [&](std::string_view name, const auto& value) { lines += fmt::format("\r\n{}: {}", name, value); };
    add("Time", Utils::LocalTimeText(Time::UnixSeconds(), "%Y-%m-%d %I:%M:%S"));
    add("Version", Build::Version());
    add("SystemLanguage", NameOf(facts.Language));
    add("Platform", facts.Platform);
    add("BatteryLevel", fmt::format("{:.1f}", facts.BatteryLevel * 100));
    add("OperatingSystem", facts.OperatingSystem);
    add("OperatingSystemFamily", facts.OperatingSystemFamily);
    add("DeviceModel", facts.DeviceModel);
    add("DeviceName", facts.DeviceName);
    add("ProcessorType", facts.ProcessorType);
    add("ProcessorCount", facts.ProcessorCount);
    add("MaxTextureSize", facts.MaxTextureSize);
    add("SystemMemorySize", facts.SystemMemorySize);
    add("GraphicsDeviceID", facts.GraphicsDeviceID);
    add("GraphicsDeviceName", facts.GraphicsDeviceName);
    add("GraphicsMemorySize", facts.GraphicsMemorySize);
    add("InstallerName", facts.InstallerName);
    return lines;
}

}

GameState::GameState()
    : Triggers(std::make_unique<GameTriggers>()), Checks(std::make_unique<GameChecks>()),
      Updater(std::make_unique<ServerDataUpdater>()), Maps(std::make_unique<MapLoader>())
{
}

GameState::~GameState() = default;

Game::Game() : state(std::make_unique<GameState>())
{
    Process::Get<Root>().Instance = this;
}

Game::~Game()
{
    // These may still ask for the other services while they go.
    state->PlayInterstitial.reset();
    state->User.reset();
    state->Provider.reset();
    Process::Get<Root>().Instance = nullptr;
}

void Game::Describe(Fields<Game>& fields)
{
    // The placed references belong in GameState, not in Game, so each key gets a setter that goes
    // through `state`. "hud", for one, ends up in state->HUD.
    const auto add = [&]<class T>(const char* key, Ref<T> GameState::*member) {
        fields.Set<Ref<T>>(key, [member](Game& game, const Ref<T>& placed) { (*game.state).*member = placed; });
    };
    add("hud", &GameState::HUD);
    add("windows", &GameState::Windows);
    add("social", &GameState::Social);
    add("shopConfig", &GameState::Shops);
    add("breakdownConfig", &GameState::Breakdowns);
    add("basePrefabs", &GameState::Prefabs);
    add("sound", &GameState::Sound);
    add("rateUs", &GameState::RateUs);
    add("adMob", &GameState::AdMob);
    add("debugConsole", &GameState::Console);
}

bool Game::Exists()
{
    const Root* root = Process::Find<Root>();
    return root && root->Instance;
}

Game& Game::Instance()
{
    return Required(Process::Get<Root>().Instance);
}

GameState& Game::State()
{
    return *Instance().state;
}

void Game::OnStarted()
{
    // Init calls StartLogging on it, so it must exist by then.
    state->Logger = std::make_unique<tillwave::GameLogger>();
    GetObject().KeepAcrossLoads();

    Screen& screen = Screen::Get();
    screen.TargetFrameRate = TARGET_FRAME_RATE;
    screen.VerticalSync = false;
    screen.StaysAwake = true;

    Init();
}

void Game::Init()
{
    state->Alive = true;
    Engine::Get().Quitting.Add(this, [this] { OnApplicationQuit(); });
    EventController::Create();
    Singleton<AssetsManager>::Create();
    state->Advertising = std::make_unique<tillwave::AdvertisingController>();
    {
        const std::scoped_lock lock(Handover::Get().Mutex);
        // Written under the lock, as other threads may already be asking for it.
        Handover::Get().Thread = MainThread::Get();
    }

    GameLogger().StartLogging();
    DebugConsoleCommands::Register();
    ServerLogs::Init(Windows());
    state->Reloader = GetObject().Add<tillwave::GameReloader>();
    GameTime::Init();
    Triggers().Init();
    StartLoad(true, true);

    // Scales the threshold so that a drag takes about the same distance on the glass at any
    // density: at 320 dpi, 320 * 10 / 96 = 33.3, cut to 33 pixels.
    EventSystem().DragThreshold = std::trunc(Screen::Get().Dpi * BASE_THRESHOLD / BASE_DPI);
    Log::Debug("GameStarted" + DescribeDevice());
}

// The exchange stores the new size as it compares, so each change is announced once, one frame
// later.
void Game::OnUpdate()
{
    // The orientation follows from the size.
    if (const Vec2 size = Screen::Get().Size(); std::exchange(state->ScreenSize, size) != size)
        Schedule::AfterFrames(this, 1, ForceInvokeScreenResize);
}

void Game::OnLateUpdate()
{
    if (state->Provider)
        state->Provider->Local().OnLateUpdate();
}

void Game::OnDestroyed()
{
    state->Alive = false;
    state->Load.EndLifetime();
}

void Game::Quit()
{
    Log::Debug("Quit");
    Engine::Get().RequestQuit();
}

// The order matters. Listeners are told first, while the user is still there; the preferences are
// saved after the user is disposed of, so that anything written on the way is kept too; the logger
// is closed after both.
void Game::OnApplicationQuit()
{
    state->Quitting.Emit();
    state->Alive = false;
    state->Load.EndLifetime();
    DisposeUser();
    Preferences::Get().Save();
    GameLogger().Dispose();
    Log::Debug("Application Quit");
}

// The user is disposed of while User() still finds it, since its parts may ask for it. It is then
// moved out before UserReactive changes, so listeners find HasUser() false, yet the object lives
// until the function returns and pointers they still hold stay valid while they let go.
void Game::DisposeUser()
{
    GameState& state = State();
    if (state.Provider)
        state.Provider->Retire();
    if (state.User)
        state.User->Dispose();

    const std::unique_ptr<UserData> leaving = std::move(state.User);
    state.UserReactive.Set(nullptr);
}

// Shows one window and quits when it is closed. The flag is set only at the end, so an error that
// comes before the game is loaded is merely logged, and the next one after loading still opens the
// window.
void Game::OnSskError()
{
    if (IsSskError())
        return;
    Log::Warning("!!!WRONG SESSION KEY!!!");
    if (!Exists() || !IsLoaded().Value())
        return;

    const Ref<InfoWindow> window = InfoWindow::Of(Localize("attention"), Localize("second_game_copy"), false, true);
    if (window)
        window->AddButton(ButtonPrefab::GreenSquareButtonWithText, Localize("ok")).FinishAddingButtons();
    AbstractWindow::WhenClosed(window).Then(Instance(), Quit);
    State().WasSskError = true;
}

// Shares its flag with the session error, so whichever sets it first silences the other. Here the
// flag is set at once, loaded or not. The forced update window needs a loaded game; the preloader,
// if there is one, is told in either case.
void Game::OnVersionError()
{
    if (std::exchange(State().WasSskError, true))
        return;
    Log::Warning("!!!WRONG MOBILE VERSION!!!");
    if (IsLoaded().Value())
        ForcedUpdateWindow::Of();
    if (const Ref<PreloaderScreen> preloader = Preloader())
        preloader->OnVersionError();
}

void Game::OnBadUid()
{
    // With the flag set, session and version errors that follow open no window.
    State().WasSskError = true;
    MobileServiceProvider().QueryManager().Invalidate();
}

void Game::UpdateBuild()
{
    PlatformMobile::GoToStore();
}

void Game::ExecuteOnMainThread(Action action)
{
    std::unique_lock lock(Handover::Get().Mutex);
    // Copied under the lock and used after it, so a slow or nested call cannot hold up other
    // threads or lock the mutex twice. Before Init has stored a thread, the action is dropped.
    const std::optional<MainThread> thread = Handover::Get().Thread;
    lock.unlock();
    if (thread)
        thread->Run(std::move(action));
}

// Without a localization the key itself is returned, so early messages show "attention" and do not
// fail.
std::string Game::Localize(const std::string& key, const std::vector<std::string>& parameters)
{
    return HasLocalization() ? Localization().Localize(key, parameters) : key;
}

bool Game::NeedAdditionalEndStars()
{
    std::optional<bool>& cached = State().NeedAdditionalEndStars;
    // Read from the preferences once. While the key is missing the cache stays empty, so the
    // answer is false and the next call looks again.
    if (!cached && Preferences::Get().HasKey(NEED_ADDITIONAL_STARS_PREFS_KEY))
    {
        cached = Preferences::Get().GetInt(NEED_ADDITIONAL_STARS_PREFS_KEY) > 0;
        Log::Debug(fmt::format("Get additional stars from {}", Strings::FlagText(*cached)));
    }
    return cached.value_or(false);
}

void Game::SetNeedAdditionalEndStars(bool value)
{
    State().NeedAdditionalEndStars = value;
    Log::Debug(fmt::format("Set additional stars to {}", Strings::FlagText(value)));
    // Stored as 1 or 0, which the getter reads back as > 0. The cache above is updated too, or the
    // getter would go on giving the old value.
    Preferences::Get().SetInt(NEED_ADDITIONAL_STARS_PREFS_KEY, value);
}

void Game::SetIsDebugConsole(bool value)
{
    GameState& state = State();
    if (std::exchange(state.IsDebugConsole, value) == value)
        return;
    Log::Debug(fmt::format("DebugConsole updated {} dc = {}", Strings::FlagText(!value),
                           state.Console ? state.Console->Name() : ""));
    Util::SetActive(state.Console, value);
}

Ref<Camera> Game::MainCamera()
{
    Ref<Camera>& camera = State().MainCamera;
    return camera ? camera : (camera = Camera::Main());
}

Canvas& Game::MainCanvas()
{
    Ref<Canvas>& canvas = State().MainCanvas;
    // Found by the object name "Canvas", so a scene without an object of that name, or with no
    // Canvas component on it, makes this throw.
    if (!canvas)
        canvas = Required(Scene::FindObject("Canvas")).Get<Canvas>();
    return Required(canvas);
}

EventSystem& Game::EventSystem()
{
    return Required(MainCanvas().GetInChildren<tillwave::EventSystem>());
}

// False without a game, where User() would throw; the other Has functions work the same way.
bool Game::HasUser()
{
    return Exists() && State().User;
}

UserData& Game::User()
{
    return Required(State().User);
}

const Reactive<UserData*>& Game::UserReactive()
{
    return State().UserReactive;
}

bool Game::HasStatic()
{
    return Exists() && State().Static;
}

StaticData& Game::Static()
{
    return Required(State().Static);
}

bool Game::HasSettings()
{
    return HasStatic();
}

const Settings& Game::Settings()
{
    return Static().Settings();
}

bool Game::HasLocalization()
{
    return Exists() && State().Localization;
}

GameLocalization& Game::Localization()
{
    return Required(State().Localization);
}

bool Game::HasServiceProvider()
{
    return Exists() && State().Provider;
}

IServiceProvider& Game::ServiceProvider()
{
    return MobileServiceProvider();
}

MobileServiceProvider& Game::MobileServiceProvider()
{
    return Required(State().Provider);
}

ServerData& Game::Server()
{
    return Required(State().Server);
}

const GameConsts& Game::Consts()
{
    return Required(State().Consts);
}

DataLoader& Game::DataLoader()
{
    return Required(State().Loader);
}

// Null instead of an exception, both without a game and before the controller is made, so callers
// must check.
PlayInterstitialController* Game::PlayInterstitial()
{
    return Exists() ? State().PlayInterstitial.get() : nullptr;
}

MapObjectUpgradeController& Game::UpgradeController()
{
    return Required(State().UpgradeController);
}

GameLogger& Game::GameLogger()
{
    return Required(State().Logger);
}

GameReloader& Game::GameReloader()
{
    return Required(State().Reloader);
}

GameNetwork& Game::Network()
{
    return Required(State().Network);
}

ServerDataUpdater& Game::ServerDataUpdater()
{
    // The updater is made with the GameState, as are the triggers, checks and map loader below, so
    // none of them needs the check that Required makes.
    return *State().Updater;
}

GameTriggers& Game::Triggers()
{
    return *State().Triggers;
}

GameChecks& Game::Checks()
{
    return *State().Checks;
}

MapLoader& Game::MapLoader()
{
    return *State().Maps;
}

AdvertisingController& Game::AdvertisingController()
{
    return Required(State().Advertising);
}

Ref<PlatformMobile> Game::Mobile()
{
    return Exists() ? State().Mobile : nullptr;
}

Ref<PreloaderScreen> Game::Preloader()
{
    return Exists() ? State().Preloader : nullptr;
}

HUDController& Game::HUD()
{
    return Required(State().HUD);
}

Locker& Game::Locker()
{
    // Throws for a missing HUD as well as for a HUD without its locker.
    return Required(HUD().Locker);
}

Loader& Game::Loader()
{
    return Required(HUD().Loader);
}

WindowsController& Game::Windows()
{
    return Required(State().Windows);
}

SocialNetwork& Game::Social()
{
    return Required(State().Social);
}

ShopConfig& Game::ShopConfig()
{
    return Required(State().Shops);
}

BreakdownConfig& Game::BreakdownConfig()
{
    return Required(State().Breakdowns);
}

const BasePrefabs& Game::BasePrefabs()
{
    return Required(State().Prefabs);
}

SoundManager& Game::Sound()
{
    return Required(State().Sound);
}

RateUsController& Game::RateUsController()
{
    return Required(State().RateUs);
}

AdMobController& Game::AdMob()
{
    return Required(State().AdMob);
}

bool Game::Alive()
{
    return Exists() && State().Alive;
}

bool Game::IsActive()
{
    // Counts as active while there is no game or no reloader; only a reloader can say otherwise.
    return !Exists() || !State().Reloader || GameReloader().IsActive();
}

bool Game::IsTablet()
{
    return DeviceTypeChecker::GetDeviceType() == DeviceTypeChecker::DeviceType::Tablet;
}

const Reactive<bool>& Game::IsLoaded()
{
    return State().IsLoaded;
}

Reactive<Ref<MapBase>>& Game::CurrentMap()
{
    return State().CurrentMap;
}

Promise<> Game::GameLoadingPromise()
{
    return State().Loading;
}

Promise<>& Game::LoadNativeLibrariesPromise()
{
    // Returned by reference, so that a caller can put another promise in its place;
    // GameLoadingPromise returns by value.
    return State().NativeLibraries;
}

std::optional<int> Game::SessionKey()
{
    return Exists() ? State().SessionKey : std::nullopt;
}

void Game::SetSessionKey(std::optional<int> key)
{
    State().SessionKey = key;
}

bool Game::IsSskError()
{
    return Exists() && State().WasSskError;
}

Signal<>& Game::OnScreenResize()
{
    return State().ScreenResized;
}

void Game::ForceInvokeScreenResize()
{
    // Emits whether or not the size has changed; OnUpdate schedules it after a real change.
    OnScreenResize().Emit();
}

Signal<>& Game::ApplicationQuit()
{
    return State().Quitting;
}

}
