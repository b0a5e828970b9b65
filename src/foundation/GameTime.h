#pragma once

#include "engine/async/Signal.h"

#include <cstdint>

/// The game's clock in Unix seconds: the device's time, corrected by its distance from the server's.
namespace tillwave::GameTime
{

inline constexpr int ONE_HOUR_SECONDS = 3600;
inline constexpr int ONE_DAY_SECONDS = 86400;
inline constexpr const char* SRV_NOW_KEY = "srv_tm";

/// Starts the timer that moves the clock on once a second.
void Init();

/// The same value until the clock is next marked stale.
std::int64_t Now();
void MarkNotActual();

/// The time in the last answer of the server, in this run or an earlier one; 0 when there was none.
std::int64_t ServerTime();

/// 0 stands for an answer without a time, and changes nothing.
void UpdateFromServer(std::int64_t serverNow);

/// Calls back every `milliseconds`, the first time after one interval.
Subscription Subscribe(Owner owner, Action callback, std::int64_t milliseconds = 1000,
                       Log::Origin origin = Log::Origin::current());

}
