#pragma once

#include <cstdint>

namespace tillwave
{

enum class Clock
{
    /// Slowed or stopped by `Time::SetScale`.
    Scaled,
    Real
};

/// The engine's clocks, in seconds. They move only between frames, so a run can be repeated.
namespace Time
{

inline constexpr float FIXED_STEP = 0.02f;

/// The length of this frame; inside a fixed step, `FIXED_STEP`.
float Delta(Clock clock = Clock::Scaled);

/// Since the engine started. Real time includes the time spent in the background.
double Now(Clock clock = Clock::Scaled);

/// Fixed steps taken so far; count these, rather than seconds, where rounding must not matter.
std::int64_t FixedSteps();
double FixedNow();

std::int64_t Frame();

float Scale();
void SetScale(float scale);

/// The device's calendar clock as Unix time, which its user can set to anything.
std::int64_t UnixSeconds();
std::int64_t UnixMilliseconds();

/// Seconds that the device's time zone is ahead of UTC: now, at that Unix time, and outside daylight saving.
int UtcOffset();
int UtcOffsetAt(std::int64_t unixSeconds);
int StandardUtcOffset();

/// Like `Now(Clock::Real)`, but it also moves while a frame is worked on, unless the clock is virtual.
double Stopwatch();

}

}
