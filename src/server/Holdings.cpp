/*
 * Counts what addresses and their networks hold, and picks the address that gives way. Beside the
 * plain counts it keeps sorted rankings, one of the networks and one within each network, so the
 * largest holder is found at the front. `Add` and `Remove` must change counts and rankings
 * together, and `Move` does the ranking's half. The choice goes in two steps, first the network
 * and then an address in it, both by the `GivesWay` template.
 */
#include "server/Holdings.h"

#include <algorithm>

namespace tillwave::server
{

void Holdings::Add(const std::string& address, const std::string& network, std::size_t amount)
{
    // An entry that holds 0 would have no place in a ranking, and `GivingWay` relies on a known
    // network having a ranked address.
    if (amount == 0)
        return;
    const auto [in, isNewNetwork] = networks.try_emplace(network);
    const auto [from, isNew] = addresses.try_emplace(address, Address{.Network = network});
    // The map's own copies of the names, which live as long as the entries do.
    const std::string_view networkName = in->first;
    const std::string_view addressName = from->first;
    // The rankings move first, since `Move` finds the old entry by the amount held before the
    // change.
    Move(ranking, networkName, in->second.Held, in->second.Held + amount);
    Move(in->second.Addresses, addressName, from->second.Held, from->second.Held + amount);
    in->second.Held += amount;
    from->second.Held += amount;
    total += amount;
}

void Holdings::Remove(const std::string& address, const std::string& network, std::size_t amount)
{
    const auto from = addresses.find(address);
    const auto in = networks.find(network);
    if (from == addresses.end() || in == networks.end() || amount == 0)
        return;
    // Taking 5 from an address that holds 3 takes 3, so the unsigned counts do not wrap around.
    // This needs an address to come with the same network each time.
    amount = std::min(amount, from->second.Held);
    Move(ranking, in->first, in->second.Held, in->second.Held - amount);
    Move(in->second.Addresses, from->first, from->second.Held, from->second.Held - amount);
    in->second.Held -= amount;
    from->second.Held -= amount;
    total -= amount;
    // The rankings hold views of these keys, so a key may go only after `Move` has dropped its
    // entry, as it does at 0.
    if (from->second.Held == 0)
        addresses.erase(from);
    if (in->second.Held == 0)
        networks.erase(in);
}

std::size_t Holdings::OfAddress(const std::string& address) const
{
    const auto found = addresses.find(address);
    return found != addresses.end() ? found->second.Held : 0;
}

std::size_t Holdings::OfNetwork(const std::string& network) const
{
    const auto found = networks.find(network);
    return found != networks.end() ? found->second.Held : 0;
}

std::string_view Holdings::GivingWay(const std::string& network, std::string_view own, const Before& before) const
{
    const auto found = networks.find(network);
    if (found == networks.end())
        return {};
    const Ranking& addresses = found->second.Addresses;
    // If a and b hold 3 and c holds 1, a newcomer at a makes b give way; if a holds 4, a gives way
    // itself.
    const auto gives = GivesWay(
        addresses, [](const auto& entry) { return entry.first; },
        [own](const auto& entry) { return entry.second == own; },
        [&before](const auto& one, const auto& other) { return before(one.second, other.second); });
    // The view points at the map's key and ends with that address's entry.
    return gives->second;
}

std::string_view Holdings::GivingWayOfAll(std::string_view ownNetwork, std::string_view ownAddress,
                                          const Before& before) const
{
    // Of the networks that hold as much, the one whose address that would give way goes first.
    const auto addressOf = [&](const auto& entry) { return GivingWay(std::string(entry.second), ownAddress, before); };
    // The network's sum comes first: with a at 4 and b at 2 in one network and c at 5 in another,
    // 6 beats 5 and a gives way, though c alone holds more.
    const auto gives = GivesWay(
        ranking, [](const auto& entry) { return entry.first; },
        [ownNetwork](const auto& entry) { return entry.second == ownNetwork; },
        [&](const auto& one, const auto& other) { return before(addressOf(one), addressOf(other)); });
    return gives != ranking.end() ? addressOf(*gives) : std::string_view();
}

void Holdings::Move(Ranking& ranking, std::string_view name, std::size_t from, std::size_t to)
{
    // Kept by the complement of what they hold, so that the most comes first.
    if (from > 0)
        ranking.erase({~from, name});
    // ~5 is smaller than ~3, so a holder of 5 sorts ahead of a holder of 3. At 0 nothing is put
    // back.
    if (to > 0)
        ranking.emplace(~to, name);
}

}
