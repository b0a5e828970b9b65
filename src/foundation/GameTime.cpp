#include "foundation/GameTime.h"

#include "engine/Engine.h"
#include "engine/async/Schedule.h"
#include "engine/base/Process.h"
#include "platform/storage/Preferences.h"

#include <optional>

namespace tillwave::GameTime
{
namespace
{

/// The end of the year 9999. Sums with a time beyond it could overflow, and it is not a time anyway.
constexpr std::int64_t LATEST_TIME = 253'402'300'799;

/// An answer delivered this soon after a pause has waited through it, and its time would set the clock back by as much.
constexpr int FRAMES_OF_STALE_ANSWERS = 2;

struct State
{
    std::int64_t FirstTrustedFrame = 0;
    std::int64_t ServerDelta = 0;
    std::optional<std::int64_t> Cached;
};

}

void Init()
{
    Schedule::Every({}, 1, MarkNotActual, Clock::Real);
    Engine::Get().PauseChanged.Add([](bool paused) {
        MarkNotActual();
        if (!paused)
            Process::Get<State>().FirstTrustedFrame = Time::Frame() + FRAMES_OF_STALE_ANSWERS + 1;
    });
}

std::int64_t Now()
{
    State& state = Process::Get<State>();
    if (!state.Cached)
        state.Cached = Time::UnixSeconds() + state.ServerDelta;
    return *state.Cached;
}

void MarkNotActual()
{
    Process::Get<State>().Cached.reset();
}

std::int64_t ServerTime()
{
    return Preferences::Get().GetLong(SRV_NOW_KEY);
}

void UpdateFromServer(std::int64_t serverNow)
{
    State& state = Process::Get<State>();
    if (serverNow <= 0 || serverNow > LATEST_TIME || Time::Frame() < state.FirstTrustedFrame)
        return;
    Preferences::Get().SetInt(SRV_NOW_KEY, serverNow);
    Preferences::Get().SaveLater();
    state.ServerDelta = serverNow - Time::UnixSeconds();
    MarkNotActual();
}

Subscription Subscribe(Owner owner, Action callback, std::int64_t milliseconds, Log::Origin origin)
{
    const float period = static_cast<float>(milliseconds) / 1000;
    return Schedule::Every(std::move(owner), period, std::move(callback), Clock::Scaled, origin);
}

}
