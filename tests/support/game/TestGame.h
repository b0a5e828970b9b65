#pragma once

#include "drive/Driver.h"
#include "support/TestEngine.h"

#include <functional>
#include <memory>
#include <vector>

namespace tillwave
{

struct Settings;

/// How far a `TestGame` runs by itself before the test takes over.
enum class StartUntil
{
    /// The platform parts and the server exist, but no scene: call `Start` when they are set up.
    Hosted,

    /// The root scene is loaded; no frame has run.
    Started,

    /// The game has loaded. The terms are not accepted yet and no location is open.
    Loaded,

    /// The terms are accepted, the location is open and the joystick can be reached.
    Playing
};

struct TestGameOptions
{
    StartUntil Until = StartUntil::Playing;

    /// The folder of an earlier run, or a new one of its own when empty.
    std::filesystem::path DataFolder;

    std::int64_t Now = TestEngine::START_TIME;
    int UtcOffset = 0;
    std::uint64_t Seed = 1;
    glm::ivec2 Size{540, 960};
    LogLevel PrintFrom = LogLevel::Error;

    /// Of the built-in server. No pause at all lets a test of the client's side ask for interstitials at any time.
    server::AdvertPacing Adverts;

    /// Changes the host's options before it is made.
    std::function<void(HostOptions&)> Configure;

    /// Changes the settings each time the game has loaded them, for a test that relies on a value of its own.
    std::function<void(Settings&)> Prepare;
};

/// For `TestGameOptions::Prepare`: the action log goes up after that many seconds without a new recorded command, for
/// a test that times its uploads.
std::function<void(Settings&)> UploadsAfter(int seconds);

/// Keeps the data folder alive for longer than the driver.
struct TestGameFolder
{
    std::shared_ptr<TempFolder> OwnFolder;
    std::filesystem::path Folder;
};

/// The real game under the driver, against its built-in server. The test fails if the game logs an error that was not
/// taken with `TakeErrors`.
///
/// To restart, end the run and begin another on its folder:
///
///     std::optional<TestGame> game(std::in_place);
///     Restart(game);
class TestGame : private TestGameFolder, public Driver
{
public:
    explicit TestGame(TestGameOptions options = {});
    ~TestGame();

    /// Goes on from wherever the start has got to. Throws when the game does not get there.
    void Start(StartUntil until = StartUntil::Playing);

    server::GameServer& Server() { return *Host().BuiltInServer(); }
    const std::filesystem::path& DataFolder() const { return Folder; }

    /// Waits for the button to come within reach, and taps it.
    void TapWhenShown(std::string_view name, float limit = 10);

    /// Whether a window of that class is open.
    bool Shows(std::string_view window) const;

private:
    friend void Restart(std::optional<TestGame>& game, struct RestartOptions restart);

    TestGame(TestGameFolder folder, TestGameOptions options);

    TestGameOptions options;
    bool started = false;
};

struct RestartOptions
{
    /// Ends the run without the clean quit.
    bool Kill = false;
    std::int64_t AfterSeconds = 5;
    StartUntil Until = StartUntil::Playing;

    /// Runs while no game does, to tamper with its files.
    std::function<void(const std::filesystem::path& dataFolder)> Meanwhile;
};

void Restart(std::optional<TestGame>& game, RestartOptions restart = {});

/// The shops that can be played, numbered from 1, as the list of shops in the content has them: its last entry but the
/// foyer is only announced. Read from the file, so that a test can ask it before any game has started.
int ShopCount();
/// The ids of those shops and of the foyer, for a test that runs in each location.
std::vector<int> ShopsAndFoyer();

}
