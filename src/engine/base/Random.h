#pragma once

#include <iterator>

/// The engine's seeded randomness, for play. Keys and other secrets come from `SecureRandomHex`.
namespace tillwave::Random
{

/// Within 0..1, never 1.
float Value();

/// From `min` up to, but not including, `max`; `min` when the range is empty.
int Range(int min, int max);
float Range(float min, float max);

/// An element of a list that is not empty.
template <class List>
decltype(auto) Pick(List&& list)
{
    return *std::next(std::begin(list), Range(0, static_cast<int>(std::size(list))));
}

}
