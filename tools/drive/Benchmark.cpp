/*
 * Times the engine's steps and the drawing of their pictures while an automatic player plays, and
 * reduces the samples to a few figures. Run first times cleared pictures as a floor for drawing,
 * then hooks into the driver's FrameRan, which fires after a step with the seconds it took. The
 * handler draws only then, so drawing does not count as logic. Once play ends, the samples become
 * spreads in milliseconds.
 */
#include "drive/Benchmark.h"

#include "core/Game.h"
#include "drive/AutoPlayer.h"
#include "engine/render/Renderer.h"
#include "gameplay/characters/CharacterBase.h"
#include "gameplay/map/MapBase.h"

#include <chrono>
#include <fstream>

#include <unistd.h>

namespace tillwave
{
namespace
{

constexpr int EMPTY_FRAMES = 60;

}

double Benchmark::SecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Benchmark::ResidentSetMegabytes()
{
    long totalPages = 0;
    long residentPages = 0;
    // The first two fields count pages. If the file cannot be read, both stay 0 and so does the
    // result. With pages of 4096 bytes, 25600 resident ones make 104857600 bytes, and the shift by
    // 20 turns that into 100.
    std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
    return static_cast<int>(residentPages * sysconf(_SC_PAGESIZE) >> 20);
}

Benchmark::Spread Benchmark::Spread::Of(std::vector<double> seconds)
{
    if (seconds.empty())
        return {};
    std::ranges::sort(seconds);
    // The index rounds down, so the figure is a real sample and not a blend of two: of 60 samples,
    // p50 takes index 29, p99 index 58 and the maximum index 59. Rounding is to whole
    // microseconds, so 0.0123456 s becomes 12.346.
    const auto at = [&](std::size_t percent) {
        return std::round(seconds[(seconds.size() - 1) * percent / 100] * 1e6) / 1e3;
    };
    return {at(50), at(99), at(100)};
}

void Benchmark::Spread::Describe(Fields<Spread>& fields)
{
    fields.Add("p50", &Spread::Median, Write::Always);
    fields.Add("p99", &Spread::P99, Write::Always);
    fields.Add("max", &Spread::Max, Write::Always);
}

void Benchmark::Describe(Fields<Benchmark>& fields)
{
    fields.Add("logic_ms", &Benchmark::Logic);
    fields.Add("draw_ms", &Benchmark::Draw);
    fields.Add("empty_draw_ms", &Benchmark::EmptyDraw, Write::Always);
    fields.Add("draw_calls", &Benchmark::DrawCalls, Write::Always);
    fields.Add("triangles", &Benchmark::Triangles, Write::Always);
    fields.Add("characters", &Benchmark::Characters, Write::Always);
    fields.Add("rss_mb", &Benchmark::ResidentMegabytes, Write::Always);
}

Benchmark Benchmark::Run(Driver& driver, float seconds)
{
    // Reading the picture back is what makes the graphics driver finish its work.
    Renderer& renderer = driver.Renderer();
    renderer.Capture();
    std::vector<double> empty;
    for (int frame = 0; frame < EMPTY_FRAMES; ++frame)
        empty.push_back(SecondsOf([&] { renderer.CaptureCleared(); }));

    Benchmark result;
    std::vector<double> logic;
    std::vector<double> draw;
    // Declared after the samples and the result that the handler refers to, and so destroyed
    // before them.
    const Lifetime measuring;
    driver.FrameRan.Add(measuring, [&](double logicSeconds) {
        logic.push_back(logicSeconds);
        draw.push_back(SecondsOf([&] { renderer.Capture(); }));
        result.DrawCalls = std::max(result.DrawCalls, renderer.Statistics().DrawCalls);
        result.Triangles = std::max(result.Triangles, renderer.Statistics().Triangles);
        // Location 0 also stands for no open map, so this check has to come before the map is
        // used.
        if (driver.Location() != 0)
            result.Characters = std::max(
                result.Characters, static_cast<int>(Game::CurrentMap().Value()->GetMapObjects<CharacterBase>().size()));
    });
    AutoPlayer(driver).Play(seconds);

    result.Logic = Spread::Of(std::move(logic));
    result.Draw = Spread::Of(std::move(draw));
    result.EmptyDraw = Spread::Of(std::move(empty)).Median;
    result.ResidentMegabytes = ResidentSetMegabytes();
    return result;
}

}
