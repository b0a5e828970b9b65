// How often the game server lets the interstitial come.
#pragma once

#include <cstdint>

namespace tillwave::server
{

/// Seconds. The client shows an interstitial whenever its ad point is open, so the server keeps it shut in between.
struct AdvertPacing
{
    /// After the player signs in or comes back to the game, which greets them with an advert of its own.
    std::int64_t FirstInterstitial = 60;
    /// After the last one shown.
    std::int64_t BetweenInterstitials = 90;
};

}
