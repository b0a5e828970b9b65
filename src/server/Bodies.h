// How many bytes of request bodies the listener holds, so that no address or network fills its memory with them.
#pragma once

#include "server/Holdings.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace tillwave::server
{

/// The bytes that the bodies being read hold, counted as they arrive, by their address, their network and in all. A
/// body that goes beyond a bound is read on, and beyond its address's bound the slowest body of the address gives way,
/// beyond its network's or the bound in all the slowest body of whoever gives way, as `Holdings` has it. Touched under
/// the listener's lock only.
class Bodies
{
public:
    using Id = std::uint64_t;
    using Clock = std::chrono::steady_clock;

    Bodies(std::size_t perAddress, std::size_t perNetwork, std::size_t total);

    /// A body begins, holding nothing yet; `cut` ends it when it gives way, after it is forgotten here.
    Id Begin(const std::string& address, const std::string& network, Clock::time_point now, std::function<void()> cut);
    /// The body holds that many bytes now, of which `arrived` came; bodies give way until every bound holds again.
    /// False when this one did.
    bool Update(Id id, std::size_t held, std::size_t arrived, Clock::time_point now);
    /// Forgets a body that was read whole, or that ended otherwise.
    void End(Id id);

    std::size_t Bytes() const { return holdings.Total(); }

private:
    struct Body
    {
        std::string Address;
        std::string Network;
        Clock::time_point Began;
        std::size_t Bytes = 0;
        std::size_t Arrived = 0;
        std::function<void()> Cut;
    };

    /// Of the bodies of the address, the one that has brought the least for its time; a body that has just begun
    /// counts as the fastest.
    Id Slowest(const std::string& address, Clock::time_point now) const;
    /// What it has brought for its time; none that has just begun or is gone, the fastest.
    double Pace(Id id, Clock::time_point now) const;
    void Cut(Id id);

    const std::size_t perAddress;
    const std::size_t perNetwork;
    const std::size_t total;
    Holdings holdings;
    std::map<Id, Body> bodies;
    /// The bodies of each address.
    std::unordered_map<std::string, std::set<Id>> ofAddress;
    Id last = 0;
};

}
