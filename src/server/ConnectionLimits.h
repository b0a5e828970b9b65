// How much of the game server one client may hold, so that no client can shut it to the others.
#pragma once

#include <chrono>
#include <cstddef>

namespace tillwave::server
{

/// A household behind one address, with several devices that each hold the game's few connections and its push
/// subscription, stays well within these. An IPv6 address counts with the others of its /64.
struct ConnectionLimits
{
    /// Connections in all, and never more than the limit of open files leaves room for. A connection that is still
    /// being made, is between requests or waits for the rest of one is idle, and once a bound is reached the idle
    /// connection (failing that the subscription) of the address that holds the most gives way, the oldest first.
    std::size_t Total = 4096;
    std::size_t PerAddress = 64;
    /// Beyond these the oldest subscription of the address, or of the channel, is closed.
    std::size_t SubscriptionsPerAddress = 32;
    std::size_t SubscriptionsPerChannel = 4;
    /// A subscriber that has said nothing for this long is pinged, and closed if it says nothing for as long again.
    std::chrono::seconds PingAfter{30};
};

}
