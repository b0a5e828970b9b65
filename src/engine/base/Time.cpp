/*
 * Answers questions about time from the run's `Timeline` and, for dates, from the system clock.
 * When the options hold a virtual calendar, dates and the stopwatch follow the timeline's real
 * time instead, and the offset from UTC is fixed.
 */
#include "engine/base/Time.h"

#include "engine/Engine.h"
#include "engine/base/Timeline.h"

#include <ctime>

namespace tillwave::Time
{
namespace
{

Timeline& Line()
{
    return Process::Get<Timeline>();
}

const std::optional<VirtualCalendar>& Calendar()
{
    return Engine::Get().Options().Calendar;
}

int SystemUtcOffsetAt(std::time_t moment)
{
    std::tm local{};
    return localtime_r(&moment, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
}

}

float Delta(Clock clock)
{
    const Timeline& line = Line();
    // Inside a fixed step both clocks report the same step, whatever the frame took.
    if (line.InFixedStep)
        return FIXED_STEP;
    return clock == Clock::Scaled ? line.ScaledDelta : line.RealDelta;
}

double Now(Clock clock)
{
    return clock == Clock::Scaled ? Line().Scaled : Line().Real;
}

std::int64_t FixedSteps()
{
    return Line().FixedSteps;
}

double FixedNow()
{
    // Dividing by whole steps per second avoids adding up the step's rounding error: with a step
    // of 0.02, 150 steps give exactly 3.
    return static_cast<double>(FixedSteps()) / RoundToInt(1 / FIXED_STEP);
}

std::int64_t Frame()
{
    return Line().Frame;
}

float Scale()
{
    return Line().Scale;
}

void SetScale(float scale)
{
    // A negative scale counts as 0, so scaled time cannot be set to run backwards.
    Line().Scale = std::max(scale, 0.0f);
}

std::int64_t UnixSeconds()
{
    return UnixMilliseconds() / 1000;
}

std::int64_t UnixMilliseconds()
{
    using namespace std::chrono;
    if (const auto& calendar = Calendar())
        return calendar->StartUnixSeconds * 1000 + std::llround(Line().Real * 1000);
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int UtcOffset()
{
    return UtcOffsetAt(UnixSeconds());
}

int UtcOffsetAt(std::int64_t unixSeconds)
{
    return Calendar() ? Calendar()->UtcOffset : SystemUtcOffsetAt(unixSeconds);
}

int StandardUtcOffset()
{
    if (Calendar())
        return Calendar()->UtcOffset;

    // Daylight saving only ever adds, and is off in at least one of any three moments four months apart.
    constexpr std::time_t FOUR_MONTHS = 122 * 24 * 3600;
    const std::time_t now = UnixSeconds();
    // With offsets of 3600 in winter and 7200 in summer, the result is 3600 all year.
    return std::min(
        {SystemUtcOffsetAt(now - FOUR_MONTHS), SystemUtcOffsetAt(now), SystemUtcOffsetAt(now + FOUR_MONTHS)});
}

double Stopwatch()
{
    if (Calendar())
        return Line().Real;
    // The steady clock is unaffected when the system time is changed.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Line().StartedAt).count();
}

}
