// Who gives way when a bound that many peers share is full.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace tillwave::server
{

/// What each network and each of its addresses (`NetworkOf`, `AddressOf`) holds of a bound that they share, in whatever
/// unit the bound counts, and who gives way when it is full. This is the rule of every bound of the server that peers
/// share (connections, answers on their way and their bytes, bodies being read):
///
/// Whoever holds the most gives way: the network that holds the most, and of it the address that holds the most, each
/// counted with what comes. So a crowd of many addresses in one network gives way before a household that holds a few,
/// and one that holds less than another never gives way to it. Of those that hold as much, the newcomer's side (the
/// network and the address of what comes) gives way only where none other holds as much: a tie goes against those
/// already there, the first of them to give way by the bound's own order (the slowest answer or body, the oldest idle
/// connection). A request being worked on never gives way, and the answer that comes of it never gives way for itself:
/// where its own side alone would, the bound holds it too.
///
/// An address and a network are forgotten once they hold nothing.
class Holdings
{
public:
    /// Whether, of two addresses that hold as much, the first gives way before the second.
    using Before = std::function<bool(std::string_view, std::string_view)>;

    void Add(const std::string& address, const std::string& network, std::size_t amount);
    void Remove(const std::string& address, const std::string& network, std::size_t amount);

    std::size_t OfAddress(const std::string& address) const;
    std::size_t OfNetwork(const std::string& network) const;
    std::size_t Total() const { return total; }

    /// Of the network, the address that gives way, `own` being the newcomer's; empty while none holds anything.
    std::string_view GivingWay(const std::string& network, std::string_view own, const Before& before) const;
    /// Of all, the address that gives way of the network that does.
    std::string_view GivingWayOfAll(std::string_view ownNetwork, std::string_view ownAddress,
                                    const Before& before) const;

    /// The rule above on any ranking kept most first by `held`, of those that hold as much in the order in which they
    /// give way, unless `before` orders those: the first that is not the newcomer's by `isOwn`, and the newcomer's only
    /// where none other holds as much. The end while the ranking is empty.
    template <class Ranking, class Held, class IsOwn, class Order = std::nullptr_t>
    static typename Ranking::const_iterator GivesWay(const Ranking& ranking, const Held& held, const IsOwn& isOwn,
                                                     const Order& before = nullptr)
    {
        auto own = ranking.end();
        auto chosen = ranking.end();
        for (auto each = ranking.begin(); each != ranking.end() && held(*each) == held(*ranking.begin()); ++each)
        {
            if (isOwn(*each))
                own = each;
            else if constexpr (std::is_null_pointer_v<Order>)
                return each;
            else if (chosen == ranking.end() || before(*each, *chosen))
                chosen = each;
        }
        return chosen != ranking.end() ? chosen : own;
    }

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

    static void Move(Ranking& ranking, std::string_view name, std::size_t from, std::size_t to);

    std::unordered_map<std::string, Address> addresses;
    std::unordered_map<std::string, Network> networks;
    Ranking ranking;
    std::size_t total = 0;
};

}
