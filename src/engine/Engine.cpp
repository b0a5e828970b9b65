/*
 * Holds the engine's lifetime and its frame loop. Construction creates the timeline and the world,
 * Step advances the clocks and then raises the phases in order, and destruction takes everything
 * down while the services can still be reached.
 */
#include "engine/Engine.h"

#include "engine/async/Threads.h"
#include "engine/base/Screen.h"
#include "engine/base/Time.h"
#include "engine/base/Timeline.h"
#include "engine/scene/World.h"

namespace tillwave
{
namespace
{

/// After a stall the game goes on from where it was instead of racing to catch up.
constexpr float LONGEST_FRAME = 1.0f / 3;

// Lets a fixed step run when the scaled time misses it by rounding alone.
constexpr double ROUNDING_SLACK = 1e-6;

}

Engine::Engine(EngineOptions engineOptions) : options(std::move(engineOptions)), process(std::in_place)
{
    // Set before the services are made, so that their constructors can already call Get.
    current = this;
    Screen::Get().Width = options.ScreenSize.x;
    Screen::Get().Height = options.ScreenSize.y;
    Process::Get<Timeline>();
    Process::Get<World>();
}

Engine::~Engine()
{
    shuttingDown = true;
    // Background work has to end before the world and the services it may use are gone.
    Background::WaitUntilIdle();
    Process::Get<World>().Clear();
    for (Signal<>& phase : phases)
        phase.Clear();
    Logged.Clear();
    FocusChanged.Clear();
    PauseChanged.Clear();
    Quitting.Clear();
    process.reset();
    current = nullptr;
}

Engine& Engine::Get()
{
    if (!current)
        throw std::logic_error("No engine is running on this thread");
    return *current;
}

void Engine::Step(float seconds)
{
    Timeline& time = Process::Get<Timeline>();
    ++time.Frame;
    time.RealDelta = seconds;
    // At scale 1, a stall of 2 seconds adds 2 to real time but only a third to scaled time, which
    // also bounds the fixed steps below.
    time.ScaledDelta = std::min(seconds, LONGEST_FRAME) * time.Scale;
    time.Real += time.RealDelta;
    time.Scaled += time.ScaledDelta;

    const auto run = [this](Phase first, Phase last) {
        for (auto index = static_cast<std::size_t>(first); index <= static_cast<std::size_t>(last); ++index)
            phases[index].Emit();
    };
    run(Phase::Transfers, Phase::Input);
    time.InFixedStep = true;
    while (Time::FixedNow() + Time::FIXED_STEP <= time.Scaled + ROUNDING_SLACK)
    {
        ++time.FixedSteps;
        run(Phase::FixedQueue, Phase::FixedTriggers);
    }
    time.InFixedStep = false;
    run(Phase::Start, Phase::End);
}

void Engine::Skip(double seconds)
{
    Process::Get<Timeline>().Real += seconds;
}

void Engine::SetPaused(bool value)
{
    // Setting the same state again raises nothing.
    if (std::exchange(paused, value) == value)
        return;
    if (paused)
        FocusChanged.Emit(false);
    PauseChanged.Emit(paused);
    if (!paused)
        FocusChanged.Emit(true);
}

void Engine::Quit()
{
    quitRequested = true;
    // Marked before the signal, so a listener that calls Quit again does not raise it twice.
    if (!std::exchange(hasQuit, true))
        Quitting.Emit();
}

}
