#pragma once

#include <chrono>
#include <cstdint>

namespace tillwave
{

/// What `Time` reads and the engine's frame writes.
struct Timeline
{
    double Scaled = 0;
    double Real = 0;
    float ScaledDelta = 0;
    float RealDelta = 0;
    float Scale = 1;
    std::int64_t Frame = 0;
    std::int64_t FixedSteps = 0;
    bool InFixedStep = false;
    std::chrono::steady_clock::time_point StartedAt = std::chrono::steady_clock::now();
};

}
