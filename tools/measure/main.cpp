// Measures how the game scales: with bots, with an action log that cannot be sent, and over many loads; and how often
// interstitials come. Unlike the driver's automatic player it reaches into the game, so it belongs on a copy of a data
// folder.

#include "app/CommandLine.h"
#include "core/BasePrefabs.h"
#include "core/Game.h"
#include "core/GameReloader.h"
#include "drive/AutoPlayer.h"
#include "drive/Benchmark.h"
#include "engine/base/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "foundation/GameLogger.h"
#include "gameplay/characters/Bot.h"
#include "gameplay/map/MapBase.h"
#include "gameplay/map/UserProgress.h"
#include "gameplay/mapobjects/MapObjectZones.h"
#include "gameplay/mapobjects/goods/MapObjectStock.h"
#include "hud/HUDContent.h"
#include "hud/HUDController.h"
#include "mobile/adverts/HUDLoadingScreen.h"
#include "platform/storage/DataFolder.h"
#include "server/GameServer.h"
#include "service/ServerLogs.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <numeric>

#include <fmt/core.h>
#include <malloc.h>

namespace tillwave
{
namespace
{

/// The seconds of logic of each frame that `play` runs.
std::vector<double> FramesOf(Driver& driver, const std::function<void()>& play)
{
    std::vector<double> frames;
    const Lifetime measuring;
    driver.FrameRan.Add(measuring, [&](double seconds) { frames.push_back(seconds); });
    play();
    return frames;
}

Benchmark::Spread LogicOfPlay(Driver& driver, float seconds)
{
    return Benchmark::Spread::Of(FramesOf(driver, [&] { AutoPlayer(driver).Play(seconds); }));
}

/// The seconds of logic from `begin` until a new map is open.
double WorkToOpenMap(Driver& driver, const std::function<void()>& begin)
{
    const Ref<MapBase> before = driver.Location() != 0 ? Game::CurrentMap().Value() : nullptr;
    const double inCall = Benchmark::SecondsOf(begin);
    const auto isOpen = [&] { return driver.Location() != 0 && Game::CurrentMap().Value() != before; };
    const std::vector<double> frames = FramesOf(driver, [&] {
        if (!AutoPlayer(driver).PlayUntil(isOpen, 60))
            throw DriveError("No location opens");
    });
    return std::accumulate(frames.begin(), frames.end(), inCall);
}

double HeapMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
}

int BotCount()
{
    return static_cast<int>(Game::CurrentMap().Value()->GetMapObjects<Bot>().size());
}

void MeasureStart(Driver& driver)
{
    driver.Renderer().CaptureCleared();
    const int emptyWindow = Benchmark::ResidentSetMegabytes();
    fmt::print("Start: {:.2f} s of work\n", WorkToOpenMap(driver, [&] { driver.Host().Start(); }));
    for (int picture = 0; picture < 60; ++picture)
    {
        AutoPlayer(driver).Play(2);
        driver.Renderer().Capture();
    }
    fmt::print("Memory: {} MB above the {} MB of an empty window\n", Benchmark::ResidentSetMegabytes() - emptyWindow,
               emptyWindow);
}

void MeasurePlay(Driver& driver)
{
    constexpr float SECONDS = 300;
    Benchmark::Spread logic;
    const double took = Benchmark::SecondsOf([&] { logic = LogicOfPlay(driver, SECONDS); });
    fmt::print("Without drawing: {:.0f} times real time, logic {} ms\n", SECONDS / took, ToJsonText(logic));
}

void MeasureBots(Driver& driver)
{
    // A short stretch is at the mercy of what the player happens to be doing, so both are long.
    constexpr float SECONDS = 60;
    const int bots = BotCount();
    const std::vector<double> before = FramesOf(driver, [&] { AutoPlayer(driver).Play(SECONDS); });

    // Customers leave once served, so those who left are replaced every second.
    MapBase& map = *Game::CurrentMap().Value();
    const BasePrefabs& prefabs = Game::BasePrefabs();
    int added = 0;
    const auto fill = [&] {
        for (; BotCount() < 4 * bots; ++added)
            map.AddNewObject(added % 2 == 0 ? *prefabs.BotPorterPrefab : *Random::Pick(prefabs.BotCustomerPrefabs),
                             nullptr, map.Exit().Position());
    };
    fill();
    map.UpdateUpgrades(false);
    int fewest = BotCount();
    std::vector<double> after;
    const Lifetime measuring;
    driver.FrameRan.Add(measuring, [&](double seconds) {
        after.push_back(seconds);
        fewest = std::min(fewest, BotCount());
        if (after.size() % Driver::FRAME_RATE == 0)
            fill();
    });
    AutoPlayer(driver).Play(SECONDS);

    const auto total = [](const std::vector<double>& frames) {
        return std::accumulate(frames.begin(), frames.end(), 0.0);
    };
    fmt::print("{} bots instead of {} (at least {}): {:.1f} times the median logic, {:.1f} times the total\n", 4 * bots,
               bots, fewest, Benchmark::Spread::Of(after).Median / Benchmark::Spread::Of(before).Median,
               total(after) / total(before));
}

void MeasureLoads(Driver& driver, const char* what, int count, const std::function<void()>& load)
{
    // Every second load is back in the same shop, and the first few fill the caches. Each round outlasts the quiet
    // spell after which the action log is uploaded, or its unsent entries would pile up as if leaked.
    constexpr int WARM_UP = 4;
    constexpr float ROUND_SECONDS = 12;
    double longest = 0;
    double heapBefore = 0;
    std::size_t linesBefore = 0;
    for (int round = 1; round <= WARM_UP + count; ++round)
    {
        const double work = WorkToOpenMap(driver, load);
        longest = std::max(longest, work);
        driver.Wait(ROUND_SECONDS);
        if (round == WARM_UP)
        {
            heapBefore = HeapMegabytes();
            linesBefore = Game::GameLogger().Messages().size();
        }
    }
    fmt::print("{} {}: at most {:.2f} s of work, heap from {:.1f} to {:.1f} MB, the run's log from {} to {} lines\n",
               count, what, longest, heapBefore, HeapMegabytes(), linesBefore, Game::GameLogger().Messages().size());
}

void MeasureBacklog(Driver& driver)
{
    constexpr int ENTRIES = 10'000;
    server::GameServer* server = driver.Host().BuiltInServer();
    if (!server)
        return;
    server->Stop();
    for (int entry = 0; entry < ENTRIES; ++entry)
        ServerLogs::SendLog("measure");
    driver.Wait(1);
    fmt::print("With {} unsent entries: logic {} ms\n", ENTRIES, ToJsonText(LogicOfPlay(driver, 120)));
    server->Start();
    fmt::print("While they are sent: logic {} ms\n", ToJsonText(LogicOfPlay(driver, 120)));
}

/// When adverts start. An interstitial comes behind the HUD's curtain; an app-open advert, or any other, without it.
class AdvertWatch
{
public:
    explicit AdvertWatch(Driver& driver)
    {
        driver.FrameRan.Add(watching, [this, &driver](double) {
            const bool isShown = Scene::FindObject("SkipAdvert") != nullptr;
            if (isShown && !wasShown)
            {
                const Ref<HUDContent> hud = Game::HUD().Content();
                const bool isBehindCurtain = hud && hud->LoadingScreen && hud->LoadingScreen->IsShown.Value();
                (isBehindCurtain ? Interstitials : Others).push_back(driver.Seconds());
            }
            wasShown = isShown;
        });
    }

    std::vector<double> Interstitials;
    std::vector<double> Others;

private:
    Lifetime watching;
    bool wasShown = false;
};

std::string CountAndShortestGap(const std::vector<double>& starts)
{
    std::vector<double> gaps;
    for (std::size_t each = 1; each < starts.size(); ++each)
        gaps.push_back(starts[each] - starts[each - 1]);
    return gaps.empty() ? fmt::format("{}", starts.size())
                        : fmt::format("{}, at least {:.0f} s apart", starts.size(), std::ranges::min(gaps));
}

/// Steps onto the staff pad and off again, and leaves each window without hiring, as the player did who met an
/// interstitial after every one.
void RefuseStaff(Driver& driver, float seconds)
{
    constexpr double LONGEST_STEP_AWAY_SECONDS = 2;
    const double end = driver.Seconds() + seconds;
    bool isGoingToPad = true;
    double turnAt = 0;
    while (driver.Seconds() < end)
    {
        if (!driver.Windows().empty() || !driver.CanSteer())
        {
            driver.LetGo();
            if (driver.TryTap("Close"))
                isGoingToPad = false;
            driver.Wait(0.25f);
            continue;
        }
        MapBase& map = *Game::CurrentMap().Value();
        const auto pads = map.GetMapObjects<MapObjectHR>();
        const auto stands = map.GetMapObjects<MapObjectStand>();
        if (pads.empty() || stands.empty())
            throw DriveError("This shop has no staff pad, or no stand to step away to");
        const Object& goal = isGoingToPad ? pads.front()->GetObject() : stands.front()->GetObject();
        const bool isThere = driver.StepTowards(Driver::PlaceToUse(goal));
        if (!isGoingToPad && (isThere || driver.Seconds() >= turnAt))
            isGoingToPad = true;
        else if (isGoingToPad && isThere)
        {
            isGoingToPad = false;
            turnAt = driver.Seconds() + LONGEST_STEP_AWAY_SECONDS;
        }
        if (isThere)
            driver.Frames();
    }
    driver.LetGo();
}

void MeasureInterstitials(Driver& driver)
{
    constexpr float PLAY_SECONDS = 30 * 60;
    constexpr float REFUSING_SECONDS = 10 * 60;
    constexpr float RETURN_SECONDS = 4 * 60;
    {
        const AdvertWatch watch(driver);
        AutoPlayer(driver).Play(PLAY_SECONDS);
        fmt::print("Interstitials in 30 minutes of automatic play: {}\n", CountAndShortestGap(watch.Interstitials));
    }
    {
        const AdvertWatch watch(driver);
        RefuseStaff(driver, REFUSING_SECONDS);
        fmt::print("Interstitials in 10 minutes on and off the staff pad: {}\n",
                   CountAndShortestGap(watch.Interstitials));
    }

    // Back from the background, the app-open advert greets the player, who plays on.
    std::vector<double> waits;
    for (const double away : {30.0, 600.0, 30.0})
    {
        const AdvertWatch watch(driver);
        driver.Away(away);
        AutoPlayer(driver).Play(RETURN_SECONDS);
        if (!watch.Others.empty() && !watch.Interstitials.empty())
            waits.push_back(watch.Interstitials.front() - watch.Others.front());
    }
    fmt::print("After {} of 3 returns an interstitial followed the app-open advert within {:.0f} s, the first after "
               "{:.0f} s\n",
               waits.size(), RETURN_SECONDS, waits.empty() ? 0.0 : std::ranges::min(waits));
}

}
}

int main(int argc, char** argv)
{
    using namespace tillwave;

    HostOptions options{
        .Engine = {.Calendar = VirtualCalendar{std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())},
                   .PrintFrom = LogLevel::Error}};
    bool onlyInterstitials = false;
    return RunProgram(
        argc, argv, "Measures the game in the shop of a copied data folder.", options,
        [&](CLI::App& app) {
            app.add_option("--first-interstitial", options.BuiltInServerAdverts.FirstInterstitial,
                           "The built-in server's seconds after a sign-in or a return before an interstitial");
            app.add_option("--interstitial-gap", options.BuiltInServerAdverts.BetweenInterstitials,
                           "The built-in server's seconds between interstitials");
            app.add_flag("--only-interstitials", onlyInterstitials, "Measure the pace of interstitials alone");
        },
        [&] {
            if (options.DataFolder == DataFolder::DefaultPath())
                throw std::runtime_error("Name a copy of a data folder with --data-dir");
            Driver driver(options);
            if (onlyInterstitials)
            {
                driver.Host().Start();
                MeasureInterstitials(driver);
                return;
            }
            MeasureStart(driver);
            MeasurePlay(driver);
            MeasureBots(driver);
            const int shop = driver.Location();
            MeasureLoads(driver, "location changes", 50,
                         [&] { Game::ChangeMap(driver.Location() == shop ? FOYER_LOCATION : shop); });
            MeasureLoads(driver, "reloads", 20, [] { GameReloader::Reload(false, true); });
            MeasureBacklog(driver);
            MeasureInterstitials(driver);
        });
}
