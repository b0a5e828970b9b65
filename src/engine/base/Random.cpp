/*
 * Draws numbers from one generator per run, so the same seed and order of calls repeat the same
 * results.
 */
#include "engine/base/Random.h"

#include "engine/Engine.h"

#include <random>

namespace tillwave::Random
{
namespace
{

struct Source
{
    std::mt19937_64 Next{Engine::Get().Options().Seed};
};

std::uint64_t Bits()
{
    return Process::Get<Source>().Next();
}

}

float Value()
{
    constexpr int FLOAT_DIGITS = 24;
    // A float holds 24 bits exactly, so the largest result stays below 1 instead of rounding up.
    return static_cast<float>(Bits() >> (64 - FLOAT_DIGITS)) / (1 << FLOAT_DIGITS);
}

int Range(int min, int max)
{
    if (max <= min)
        return min;
    // Widened first, because the span between two ints can exceed an int.
    const auto span = static_cast<std::uint64_t>(std::int64_t{max} - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Bits() % span));
}

float Range(float min, float max)
{
    return Mix(min, max, Value());
}

}
