// Who gives way when a bound that many peers share is full.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tillwave::server
{

/// What each network and each of its addresses (`NetworkOf`, `AddressOf`) holds of a bound that they share, in whatever
/// unit the bound counts, and who gives way when it is full: the network that holds the most, and of it the address
/// that holds the most. So a crowd of many addresses in one network gives way before a household that holds a few, and
/// one that holds less than another never gives way to it. Of those that hold as much, the one named as the newcomer's
/// goes first: counted with its own, a newcomer that comes to hold as much as another takes the room from itself. An
/// address and a network are forgotten once they hold nothing.
class Holdings
{
public:
    void Add(const std::string& address, const std::string& network, std::size_t amount);
    void Remove(const std::string& address, const std::string& network, std::size_t amount);

    std::size_t OfAddress(const std::string& address) const;
    std::size_t OfNetwork(const std::string& network) const;
    std::size_t Total() const { return total; }

    /// The network that holds the most, `own` among those that hold as much; empty while none holds anything.
    std::string_view Most(std::string_view own = {}) const;
    /// Of the network, the address that holds the most, `own` among those that hold as much.
    std::string_view MostOf(const std::string& network, std::string_view own = {}) const;

private:
    /// By what they hold, the most first.
    using Ranking = std::set<std::pair<std::size_t, std::string_view>>;

    struct Network
    {
        std::size_t Held = 0;
        Ranking Addresses;
    };

    struct Address
    {
        std::size_t Held = 0;
        std::string Network;
    };

    static std::string_view First(const Ranking& ranking, std::string_view own);
    static void Move(Ranking& ranking, std::string_view name, std::size_t from, std::size_t to);

    std::unordered_map<std::string, Address> addresses;
    std::unordered_map<std::string, Network> networks;
    Ranking ranking;
    std::size_t total = 0;
};

}
