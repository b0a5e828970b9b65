/*
 * Tracks what the connections of a listener are doing and closes some when a count or byte bound
 * is passed. `Open` admits one, `Mark`, `BeginAnswer` and `Subscribe` change its use, and `End` or
 * an eviction removes it. A change of use takes the connection out of the ordered sets with
 * `Unindex`, alters it and puts it back with `Index`; both call `Rerank` to refresh the place of
 * its address and network. Evictions pick by the order of these sets, so what a key is made from
 * must not change while the key is stored.
 */
#include "server/Connections.h"

#include "server/Peers.h"

#include <algorithm>
#include <ranges>

namespace tillwave::server
{

namespace
{

/// The tiers of `Rank`: the first gives way first.
enum Tier
{
    IDLE,
    ANSWERING,
    SUBSCRIBED
};

}

// `capacity` is worked out from `limits`, which must stay declared before it.
Connections::Connections(const ConnectionLimits& given, std::size_t room)
    : limits(given), capacity(std::min(limits.Total, room))
{
    // A connection that has just come to a bound never gives way to that bound itself.
    for (std::size_t* bound : {&limits.SubscriptionsPerAddress, &limits.SubscriptionsPerChannel,
                               &limits.AnsweringPerAddress, &limits.AnsweringPerNetwork})
        *bound = std::max<std::size_t>(*bound, 1);
}

std::optional<Connections::Id> Connections::Open(const std::string& address, const std::string& network)
{
    // The newcomer counts with its address and network before any gives way.
    Address& from = Enter(addresses, networks, address, network, [](Network&) {});
    ++from.Count;
    ++from.In->Count;
    Rerank(from);
    // With 64 allowed for an address, the 65th makes its count 65 and one of its own is closed,
    // which frees a place in all too. The newcomer's count also keeps `from` alive while its last
    // other connection is evicted.
    const bool isRoomy = from.Count > limits.PerAddress ? EvictFrom(from) : held.size() < capacity || EvictAny(&from);
    if (!isRoomy)
    {
        Release(from);
        return std::nullopt;
    }

    Connection& connection = held.emplace(++last, Connection{.From = &from}).first->second;
    Index(last, connection);
    return last;
}

void Connections::CloseWith(Id id, std::function<void()> close)
{
    if (const auto found = held.find(id); found != held.end())
        found->second.Close = std::move(close);
}

void Connections::Mark(Id id, Use use)
{
    Change(id, use, 0);
}

void Connections::BeginAnswer(Id id, std::size_t bytes)
{
    Change(id, Use::Answering, bytes);
    // An unknown id has no entry, and `MakeRoom` looks it up with `at`, which would throw.
    if (held.contains(id))
        MakeRoom(id);
}

void Connections::Change(Id id, Use use, std::size_t bytes)
{
    const auto found = held.find(id);
    // The same use again keeps its age, so marking an idle connection idle doesn't move it behind
    // younger ones.
    if (found == held.end() || (found->second.State == use && found->second.Bytes == bytes))
        return;
    Connection& connection = found->second;
    Unindex(id, connection);
    connection.State = use;
    connection.Bytes = use == Use::Answering ? bytes : 0;
    connection.Pace = MAX_PACE;
    Index(id, connection);
}

void Connections::MakeRoom(Id beginning)
{
    const Connection& connection = held.at(beginning);
    const std::string address = connection.From->Name;
    const std::string network = connection.From->In->Name;
    const std::size_t bytes = connection.Bytes;
    // Of addresses that hold as much, the one whose slowest answer is slower; one with none to cut, last.
    const Holdings::Before before = [this, beginning](std::string_view one, std::string_view other) {
        const auto slowest = [&](std::string_view name) -> std::optional<Age> {
            for (const Age& age : addresses.at(std::string(name)).Answering)
                if (age.second != beginning)
                    return age;
            return std::nullopt;
        };
        const std::optional<Age> first = slowest(one);
        const std::optional<Age> second = slowest(other);
        return first && (!second || *first < *second);
    };
    // Turns false when the address picked has no answer but the one beginning. That ends the loop,
    // which could not get any further, and skips those after it.
    bool isRoomy = true;
    while (isRoomy && answers.OfAddress(address) > limits.AnsweringPerAddress)
        isRoomy = CutSlowest(address, beginning);
    while (isRoomy && answers.OfNetwork(network) > limits.AnsweringPerNetwork)
        isRoomy = CutSlowest(std::string(answers.GivingWay(network, address, before)), beginning);
    // An answer larger than the limit raises the bound to its own size: with a limit of 16 MiB,
    // one of 20 MiB is measured against 20, so it fits once the network's other answers hold no
    // bytes.
    while (isRoomy && answerBytes.OfNetwork(network) > std::max(limits.AnswerBytesPerNetwork, bytes))
        isRoomy = CutSlowest(std::string(answerBytes.GivingWay(network, address, before)), beginning);
    while (isRoomy && answerBytes.Total() > std::max(limits.AnswerBytes, bytes))
        isRoomy = CutSlowest(std::string(answerBytes.GivingWayOfAll(network, address, before)), beginning);
}

bool Connections::CutSlowest(const std::string& address, Id beginning)
{
    // Returns right after `Evict`, which erases the very entry the loop stands on.
    for (const auto& [order, id] : addresses.at(address).Answering)
        if (id != beginning)
        {
            Evict(id);
            return true;
        }
    return false;
}

void Connections::Paced(Id id, std::uint64_t taken)
{
    const auto found = held.find(id);
    if (found == held.end() || found->second.State != Use::Answering)
        return;
    Connection& connection = found->second;
    // The entry is found by its old pace, so it comes out before the pace changes. `Since` stays,
    // which keeps its age among answers of equal pace.
    Unindex(id, connection);
    connection.Pace = std::min(taken, MAX_PACE);
    Index(id, connection, false);
}

void Connections::Subscribe(Id id, std::weak_ptr<void> subscriber, std::vector<std::string> channels)
{
    const auto found = held.find(id);
    if (found == held.end())
        return;
    Connection& connection = found->second;
    Unindex(id, connection);
    std::ranges::sort(channels);
    channels.erase(std::ranges::unique(channels).begin(), channels.end());
    connection.State = Use::Subscribed;
    connection.Subscription = std::move(subscriber);
    connection.Channels = std::move(channels);
    Index(id, connection);

    // This subscription has the highest `Since` and the bounds are at least 1, so the front is
    // never this one, whose entry the loops go on using. With 4 allowed per channel, a fifth
    // closes the oldest.
    for (const std::string& channel : connection.Channels)
        while (hearers[channel].size() > limits.SubscriptionsPerChannel)
            Evict(hearers[channel].begin()->second);
    while (connection.From->Subscribed.size() > limits.SubscriptionsPerAddress)
        Evict(connection.From->Subscribed.begin()->second);
}

void Connections::End(Id id)
{
    if (const auto found = held.find(id); found != held.end())
        Forget(found);
}

void Connections::Handed(Id id, bool isWhole)
{
    const auto found = held.find(id);
    if (found == held.end())
        return;
    // Kept with the address, so it tells on its other connections too. Going idle through `Change`
    // and not `Forget` leaves the value set here as it is.
    found->second.From->LeavesAnswers = !isWhole;
    if (found->second.State == Use::Answering)
        Change(id, Use::Idle, 0);
}

bool Connections::LeavesAnswers(Id id) const
{
    const auto found = held.find(id);
    return found != held.end() && found->second.From->LeavesAnswers;
}

bool Connections::GiveWay()
{
    return EvictAny();
}

std::vector<std::shared_ptr<void>> Connections::Subscribers() const
{
    std::vector<std::shared_ptr<void>> subscribers;
    // A connection that never subscribed holds an empty weak pointer and is passed over, as is one
    // whose subscriber is gone.
    for (const auto& [id, connection] : held)
        if (std::shared_ptr<void> subscriber = connection.Subscription.lock())
            subscribers.push_back(std::move(subscriber));
    return subscribers;
}

std::set<Connections::Age>* Connections::IndexOf(Connection& connection)
{
    switch (connection.State)
    {
    case Use::Idle: return &connection.From->Idle;
    case Use::Answering: return &connection.From->Answering;
    case Use::Subscribed: return &connection.From->Subscribed;
    // In none of the sets, so no eviction can pick it.
    case Use::Busy: return nullptr;
    }
    return nullptr;
}

Connections::Age Connections::OrderOf(Id id, const Connection& connection)
{
    if (connection.State != Use::Answering)
        return {connection.Since, id};
    constexpr int SINCE_BITS = 40;
    // 24 bits of pace above 40 of age fill the 64. Pace 3 with age 900 sorts before pace 4 with
    // age 5, and equal paces fall back on age. Without the cap, the shift would lose the high bits
    // of a larger pace.
    return {(std::min(connection.Pace, MAX_PACE) << SINCE_BITS) | (connection.Since & ((1ULL << SINCE_BITS) - 1)), id};
}

void Connections::Index(Id id, Connection& connection, bool isNew)
{
    if (isNew)
        connection.Since = ++clock;
    if (std::set<Age>* place = IndexOf(connection))
        place->insert(OrderOf(id, connection));
    CountAnswer(connection, true);
    if (connection.State == Use::Subscribed)
        for (const std::string& channel : connection.Channels)
            hearers[channel].emplace(connection.Since, id);
    Rerank(*connection.From);
}

// Undoes `Index` by computing the same keys again, so it must run before `State`, `Since`, `Pace`,
// `Bytes` or `Channels` change; otherwise entries and counts would stay behind.
void Connections::Unindex(Id id, Connection& connection)
{
    if (std::set<Age>* place = IndexOf(connection))
        place->erase(OrderOf(id, connection));
    CountAnswer(connection, false);
    if (connection.State == Use::Subscribed)
        for (const std::string& channel : connection.Channels)
            if (const auto hearing = hearers.find(channel);
                hearing != hearers.end() && hearing->second.erase({connection.Since, id}) && hearing->second.empty())
                hearers.erase(hearing);
    Rerank(*connection.From);
}

void Connections::CountAnswer(const Connection& connection, bool isOnItsWay)
{
    if (connection.State != Use::Answering)
        return;
    const std::string& address = connection.From->Name;
    const std::string& network = connection.From->In->Name;
    const auto count = isOnItsWay ? &Holdings::Add : &Holdings::Remove;
    (answers.*count)(address, network, 1);
    (answerBytes.*count)(address, network, connection.Bytes);
}

// Must follow any change to a count or to the sets of an address. The old ranks are erased by
// their stored copies, since the values they were made from may have moved on.
void Connections::Rerank(Address& address)
{
    Network& network = *address.In;
    if (address.Ranked)
        network.Ranking.erase(*address.Ranked);
    address.Ranked.reset();
    const std::set<Age>& first = FirstToGo(address);
    if (!first.empty())
    {
        // Compares the sets by identity, which works because `FirstToGo` returns a reference to
        // one of the address's own.
        const int tier = &first == &address.Idle ? IDLE : &first == &address.Answering ? ANSWERING : SUBSCRIBED;
        // Complementing the count puts the largest first in an ascending set: ~5 is less than ~3.
        network.Ranking.insert(*(address.Ranked = Rank(~address.Count, tier, first.begin()->first, address.Name)));
    }
    if (network.Ranked)
        ranking.erase(*network.Ranked);
    network.Ranked.reset();
    if (!network.Ranking.empty())
        ranking.insert(*(network.Ranked = NetworkRank(~network.Count, *network.Ranking.begin(), network.Name)));
}

bool Connections::EvictAny(const Address* newcomer)
{
    const std::string_view address = newcomer ? std::string_view(newcomer->Name) : std::string_view();
    const std::string_view network = newcomer ? std::string_view(newcomer->In->Name) : std::string_view();
    const auto most = Holdings::GivesWay(
        ranking, [](const NetworkRank& rank) { return std::get<0>(rank); },
        [network](const NetworkRank& rank) { return std::get<2>(rank) == network; });
    if (most == ranking.end())
        return false;
    // Not empty, as `Rerank` ranks a network only while one of its addresses is ranked.
    const std::set<Rank>& ofNetwork = networks.at(std::string(std::get<2>(*most))).Ranking;
    const auto first = Holdings::GivesWay(
        ofNetwork, [](const Rank& rank) { return std::get<0>(rank); },
        [address](const Rank& rank) { return std::get<std::string_view>(rank) == address; });
    return EvictFrom(addresses.at(std::string(std::get<std::string_view>(*first))));
}

const std::set<Connections::Age>& Connections::FirstToGo(const Address& address)
{
    if (!address.Idle.empty())
        return address.Idle;
    return address.Answering.empty() ? address.Subscribed : address.Answering;
}

bool Connections::EvictFrom(const Address& address)
{
    const std::set<Age>& candidates = FirstToGo(address);
    if (candidates.empty())
        return false;
    Evict(candidates.begin()->second);
    return true;
}

void Connections::Evict(Id id)
{
    const auto found = held.find(id);
    // Taken out before the connection is forgotten and called after, so a callback that calls
    // `End` or `Holds` finds it gone.
    const std::function<void()> close = std::move(found->second.Close);
    Forget(found);
    if (close)
        close();
}

void Connections::Forget(std::map<Id, Connection>::iterator found)
{
    Address& address = *found->second.From;
    if (found->second.State == Use::Answering)
        address.LeavesAnswers = true;
    Unindex(found->first, found->second);
    held.erase(found);
    // Last, because it may destroy the address.
    Release(address);
}

void Connections::Release(Address& address)
{
    --address.Count;
    --address.In->Count;
    // Comes before the erasures below: the ranks hold views of the names, which go with the
    // address and its network.
    Rerank(address);
    if (address.Count > 0)
        return;
    if (--address.In->Addresses == 0)
        networks.erase(networks.find(address.In->Name));
    addresses.erase(addresses.find(address.Name));
}

}
