#pragma once

#include "engine/async/Signal.h"
#include "engine/base/Build.h"
#include "engine/base/Math.h"
#include "engine/base/Process.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tillwave
{

/// The steps of a frame, in order. The three fixed ones repeat for each fixed step that is due.
enum class Phase
{
    Transfers,
    Input,
    FixedQueue,
    FixedUpdate,
    FixedTriggers,
    Start,
    Update,
    Timers,
    Tweens,
    Animation,
    Agents,
    LateUpdate,
    LateTweens,
    Destruction,
    Layout,
    End
};

/// A calendar that moves only with the frames.
struct VirtualCalendar
{
    std::int64_t StartUnixSeconds = 0;
    int UtcOffset = 0;
};

struct EngineOptions
{
    std::filesystem::path ContentFolder = Build::ContentFolder();
    glm::ivec2 ScreenSize{540, 960};
    std::uint64_t Seed = 1;

    /// The system's clock and time zone when left out.
    std::optional<VirtualCalendar> Calendar;

    /// Lines of this level and above also go to standard error.
    LogLevel PrintFrom = LogLevel::Warning;
};

/// One run of the engine: it owns all process-wide state and steps the frames. Drawing is up to whoever runs it.
class Engine
{
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();

    static Engine& Get();
    static bool RunsOnThisThread() { return current != nullptr; }

    const EngineOptions& Options() const { return options; }

    /// What an engine system listens to for its turn in the frame.
    static Signal<>& On(Phase phase) { return Get().phases[static_cast<std::size_t>(phase)]; }

    /// Runs one frame that took `seconds` of real time.
    void Step(float seconds);

    /// Lets real time pass without frames, as it does in the background. A virtual calendar follows.
    void Skip(double seconds);

    /// Goes to the background or comes back.
    void SetPaused(bool value);
    bool IsPaused() const { return paused; }

    /// Asks whoever runs the frames to stop and call `Quit`.
    void RequestQuit() { quitRequested = true; }
    bool IsQuitRequested() const { return quitRequested; }

    /// The clean end. Destroying the engine without it is like the process being killed.
    void Quit();

    /// True while the destructor takes the scenes down.
    bool IsShuttingDown() const { return shuttingDown; }

    Signal<const LogLine&> Logged;

    /// Going to the background raises these in this order; coming back, in the other.
    Signal<bool> FocusChanged;
    Signal<bool> PauseChanged;

    Signal<> Quitting;

private:
    static inline thread_local Engine* current = nullptr;

    EngineOptions options;
    std::array<Signal<>, static_cast<std::size_t>(Phase::End) + 1> phases;
    bool paused = false;
    bool quitRequested = false;
    bool hasQuit = false;
    bool shuttingDown = false;
    std::optional<Process> process;
};

}
