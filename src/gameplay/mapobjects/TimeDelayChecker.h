#pragma once

#include "engine/base/Time.h"

#include <cstdint>

namespace tillwave
{

/// Lets something happen at most once in `Delay` seconds of fixed-step time.
class TimeDelayChecker
{
public:
    explicit TimeDelayChecker(float delay) : Delay(delay) {}

    bool Check()
    {
        // Keeps five steps from falling just short of 0.1 s.
        constexpr float ROUNDING = 1e-4f;
        if (static_cast<float>(Time::FixedSteps() - lastStep) * Time::FIXED_STEP + ROUNDING < Delay)
            return false;
        lastStep = Time::FixedSteps();
        return true;
    }

    /// Counts the delay from now rather than from the start of the clock.
    void Restart() { lastStep = Time::FixedSteps(); }

    float Delay;

private:
    std::int64_t lastStep = 0;
};

}
