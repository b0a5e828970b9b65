/*
 * Starts the game on a data folder and brings it to the stage a test asks for. Construction picks
 * the folder, builds the host's options and calls the staged start, which throws when a stage is
 * not reached. A restart takes that path again with the earlier options, a later clock and the
 * same files.
 */
#include "support/game/TestGame.h"

#include "core/Game.h"
#include "engine/base/Build.h"
#include "engine/base/Files.h"
#include "engine/base/Json.h"
#include "engine/base/Strings.h"
#include "engine/base/Time.h"
#include "foundation/Settings.h"
#include "gameplay/map/UserProgress.h"
#include "ui/windows/AbstractWindow.h"

#include <numeric>

#include <gmock/gmock.h>

namespace tillwave
{
namespace
{

constexpr float LONGEST_START_SECONDS = 60;

TestGameFolder FolderFor(const TestGameOptions& options)
{
    if (!options.DataFolder.empty())
        return {nullptr, options.DataFolder};
    const auto own = std::make_shared<TempFolder>();
    return {own, own->Path()};
}

HostOptions HostOptionsFor(const std::filesystem::path& folder, const TestGameOptions& options)
{
    HostOptions host{.DataFolder = folder,
                     .BuiltInServerAdverts = options.Adverts,
                     .Engine = {.ScreenSize = options.Size,
                                .Seed = options.Seed,
                                .Calendar = VirtualCalendar{options.Now, options.UtcOffset},
                                .PrintFrom = options.PrintFrom}};
    // Runs last, so it can override every value set above.
    if (options.Configure)
        options.Configure(host);
    return host;
}

}

std::function<void(Settings&)> UploadsAfter(int seconds)
{
    return [seconds](Settings& settings) { settings.LogDelay = seconds; };
}

TestGame::TestGame(TestGameOptions options) : TestGame(FolderFor(options), options) {}

// The folder is the first base, so `Folder` is already set when the driver's options are made from
// it.
TestGame::TestGame(TestGameFolder folder, TestGameOptions options)
    : TestGameFolder(std::move(folder)), Driver(HostOptionsFor(Folder, options)), options(options)
{
    Start(options.Until);
}

TestGame::~TestGame()
{
    EXPECT_THAT(Errors(), testing::IsEmpty());
}

// Relies on the order of the stages: each step runs when `until` reaches it, and a later call can
// go further. `started` keeps the host from being started twice.
void TestGame::Start(StartUntil until)
{
    if (until >= StartUntil::Started && !std::exchange(started, true))
        Host().Start();
    if (until >= StartUntil::Loaded && !WaitUntil([this] { return IsLoaded(); }, LONGEST_START_SECONDS))
        throw DriveError("The game does not load");
    // Runs again on every call that gets this far, so it should set values and not add to them.
    if (until >= StartUntil::Loaded && options.Prepare)
        options.Prepare(const_cast<Settings&>(Game::Settings()));
    if (until < StartUntil::Playing)
        return;

    // A window that greets a returning player, such as the offline reward, is left for the test to deal with.
    const auto isPlaying = [this] {
        AcceptTerms();
        return Location() != 0 && Locks().empty() && (CanSteer() || !Windows().empty());
    };
    if (!WaitUntil(isPlaying, LONGEST_START_SECONDS))
        throw DriveError("Play does not begin; the buttons are: " + Strings::Join(Buttons(), ", "));
}

void TestGame::TapWhenShown(std::string_view name, float limit)
{
    LetGo();

    // A button that is not laid out yet, or still on its way in, would slide away from under the finger.
    const auto isReady = [&] {
        const Ref<Object> button = FindButton(name);
        const Ref<AbstractWindow> window = button ? button->GetInParents<AbstractWindow>() : nullptr;
        return button && (!window || window->OpenAnimEndPromise.IsResolved());
    };
    Frames();
    WaitUntil(isReady, limit);
    Tap(name);
}

bool TestGame::Shows(std::string_view window) const
{
    return std::ranges::count(Windows(), window) > 0;
}

void Restart(std::optional<TestGame>& game, RestartOptions restart)
{
    // Holds the temporary folder while no game exists; otherwise the reset below would drop its
    // last owner and delete the files.
    const std::shared_ptr<TempFolder> ownFolder = game->OwnFolder;
    TestGameOptions next = game->options;
    next.DataFolder = game->Folder;
    next.Now = Time::UnixSeconds() + restart.AfterSeconds;
    // The constructor then stops before starting the host, so the new game owns the folder again
    // before anything can fail to load.
    next.Until = StartUntil::Hosted;

    if (!restart.Kill)
        game->Quit();
    game.reset();
    if (restart.Meanwhile)
        restart.Meanwhile(next.DataFolder);
    game.emplace(next).OwnFolder = ownFolder;
    game->Start(restart.Until);
}

// Takes the highest id below the foyer's and leaves that shop out: ids 1 to 4 give 3. This counts
// on ids that run from 1 without gaps.
int ShopCount()
{
    const Json shops = ParseJson(Files::Read(Build::ContentFolder() / "Config/Shops.json").value_or(""));
    int announced = 0;
    for (const Json& shop : shops.at("ShopConfig").at("locations"))
        if (shop.at("id") < FOYER_LOCATION)
            announced = std::max(announced, shop.at("id").get<int>());
    return announced - 1;
}

std::vector<int> ShopsAndFoyer()
{
    std::vector<int> locations(static_cast<std::size_t>(ShopCount()));
    std::iota(locations.begin(), locations.end(), 1);
    locations.push_back(FOYER_LOCATION);
    return locations;
}

}
