// How often the game server lets a player see an interstitial, and a network make an account.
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

/// Anyone may make a guest account, so one network makes only so many: a household's devices need a few in all, and
/// a script would fill the disk. What is not used now can be used later, up to an hour's worth at once.
struct RegistrationPacing
{
    int PerNetworkAnHour = 60;
};

}
