/*
 * Keeps waiting lists on two levels, the networks and within each its addresses, and gives a free
 * worker to the first address of the first network. Queue and Done change an address's requests,
 * counts and costs, Update then files it anew in its network's rotation and the network in the
 * common one, and Pump takes from both while workers are idle. The sets are ordered by values
 * saved at filing, so a change counts only after Update. Tidy comes after Update and may erase the
 * address, so no reference to it may be used afterwards.
 */
#include "server/Admission.h"

#include "server/Peers.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace tillwave::server
{

namespace
{

/// Of those that rest: networks in all, and addresses of each network.
constexpr std::size_t RESTING_NETWORKS = 4096;
constexpr std::size_t RESTING_ADDRESSES = 64;
/// What a request costs of late loses a sixteenth with each request done.
constexpr std::uint64_t OF_LATE = 16;

}

// Limits of 0 are raised to 1. perNetworkLeaving is one less than perNetwork but at least 1: for 4
// it is 3, for 1 it stays 1, or addresses that leave their answers would get no turn there.
Admission::Admission(std::size_t workers, std::size_t perAddress, std::size_t perNetwork)
    : idleWorkers(std::max<std::size_t>(workers, 1)), perAddress(std::max<std::size_t>(perAddress, 1)),
      perNetwork(std::max<std::size_t>(perNetwork, 1)), perNetworkLeaving(std::max<std::size_t>(perNetwork, 2) - 1)
{
    rotation.ByStarted.resize(this->perNetwork);
}

void Admission::Queue(Id id, const std::string& address, const std::string& network, bool leavesAnswers,
                      std::size_t weight, std::function<bool()> start)
{
    // There are twice perAddress lists because the place is Started plus Behind: with a limit of
    // 4, an address with 1 request started stands in list 1, or in list 5 if it leaves its
    // answers, and 7 is the highest.
    Address& from = Enter(addresses, networks, address, network,
                          [this](Network& made) { made.AddressRotation.ByStarted.resize(2 * perAddress); });
    from.Behind = leavesAnswers ? perAddress : 0;
    // Done divides by the weight, so 0 counts as 1.
    weight = std::max<std::size_t>(weight, 1);
    from.Requests.push_back({id, weight, std::move(start)});
    // The pointer holds because an unordered_map does not move its elements, and an address is
    // erased only when it has no requests left.
    requests[id] = {&from, weight};
    Update(from);
    Pump();
}

void Admission::Done(Id id, std::uint64_t cost)
{
    const auto found = requests.find(id);
    if (found == requests.end() || !found->second.IsStarted)
        return;
    Address& address = *found->second.From;
    const std::size_t weight = found->second.Weight;
    requests.erase(found);
    --address.Started;
    --address.In->Started;
    address.Cost += cost;
    address.In->Cost += cost;
    // With 100 expected, a cost of 10 gives max(10, 90) = 90, and then one of 60 gives max(60, 30)
    // = 60. The inner min keeps the unsigned difference from wrapping.
    address.Expected = std::max(cost, address.Expected - std::min(address.Expected, cost));
    // A batch of 8 that cost 800 counts as 100 each; against 160 of late the result is max(100,
    // 150) = 150.
    requestOfLate = std::max(cost / weight, requestOfLate - requestOfLate / OF_LATE);
    ++idleWorkers;
    Update(address);
    Tidy(address);
    Pump();
}

void Admission::Drop(Id id)
{
    const auto found = requests.find(id);
    if (found == requests.end() || found->second.IsStarted)
        return;
    Address& address = *found->second.From;
    requests.erase(found);
    // Taken out before it is destroyed, which may drop others.
    const auto request = std::ranges::find(address.Requests, id, &Request::Number);
    const std::function<bool()> start = std::move(request->Start);
    address.Requests.erase(request);
    Update(address);
    Tidy(address);
}

void Admission::DropWaiting()
{
    // The ids are gathered first because Drop erases from `requests`; an id that went along with
    // an earlier one is simply not found.
    std::vector<Id> waiting;
    for (const auto& [id, request] : requests)
        if (!request.IsStarted)
            waiting.push_back(id);
    for (const Id id : waiting)
        Drop(id);
}

std::size_t Admission::Waiting() const
{
    return static_cast<std::size_t>(
        std::ranges::count(requests, false, [](const auto& one) { return one.second.IsStarted; }));
}

void Admission::Update(Address& address)
{
    Network& network = *address.In;
    const bool wasReady = address.Listed != 0;
    const bool wasTaking = wasReady && address.ListedAt < perAddress;
    List(address, network.AddressRotation, !address.Requests.empty() && address.Started < perAddress);
    // The counts are unsigned: going from listed to unlisted adds 0 - 1, which wraps and so takes
    // one away.
    network.Ready += (address.Listed != 0) - static_cast<std::size_t>(wasReady);
    network.Taking += (address.Listed != 0 && address.ListedAt < perAddress) - static_cast<std::size_t>(wasTaking);
    Update(network);
}

void Admission::Update(Network& network)
{
    // The last of its places is kept for its addresses that take their answers, which its rotation gives first.
    List(network, rotation,
         network.Started < perNetwork &&
             (network.Taking > 0 || (network.Ready > 0 && network.Started < perNetworkLeaving)));
}

template <class T>
void Admission::List(T& one, Rotation<T>& where, bool isReady)
{
    if (!isReady)
        return Unlist(one, where);
    Wake(one, where);
    // One that comes to wait anew starts from where the others stand, so that being quiet saves up nothing.
    if (one.Listed == 0)
        one.Cost = std::max(one.Cost, where.Clock);
    const std::size_t place = one.Started + one.Behind;
    // Where it would stand once its request is done, if that costs what is expected: of those that start from the
    // same place, a player's cheap request goes before a batch.
    const std::uint64_t key = one.Cost + Expected(one);
    // Left in place when nothing changed, as a new generation number would put it behind those
    // with an equal key.
    if (one.Listed != 0 && one.ListedAt == place && one.ListedCost == one.Cost && one.ListedKey == key)
        return;
    Unlist(one, where);
    one.Listed = ++generation;
    one.ListedAt = place;
    one.ListedCost = one.Cost;
    one.ListedKey = key;
    where.ByStarted[place].emplace(one.ListedKey, one.Listed, &one);
}

std::uint64_t Admission::Expected(const Address& address) const
{
    const std::size_t weight = address.Requests.front().Weight;
    // With 50 of late, a batch of 8 is put at no less than 400; a single request goes by its
    // address's own figure.
    return weight > 1 ? std::max<std::uint64_t>(address.Expected, weight * requestOfLate) : address.Expected;
}

std::uint64_t Admission::Expected(const Network& network) const
{
    for (const auto& waiting : network.AddressRotation.ByStarted)
        if (!waiting.empty())
            return Expected(*std::get<Address*>(*waiting.begin()));
    return 0;
}

template <class T>
void Admission::Unlist(T& one, Rotation<T>& where)
{
    // Erased by the saved place and key, since Started and Cost may have moved on by now and would
    // name no entry in the set.
    if (one.Listed != 0)
        where.ByStarted[one.ListedAt].erase({one.ListedKey, one.Listed, &one});
    one.Listed = 0;
}

template <class T>
T* Admission::Take(Rotation<T>& where)
{
    for (auto& waiting : where.ByStarted)
        if (!waiting.empty())
        {
            T* one = std::get<T*>(*waiting.begin());
            waiting.erase(waiting.begin());
            one->Listed = 0;
            where.Clock = std::max(where.Clock, one->ListedCost);
            return one;
        }
    return nullptr;
}

template <class T>
bool Admission::Rest(T& one, Rotation<T>& where)
{
    const std::size_t bound = std::is_same_v<T, Network> ? RESTING_NETWORKS : RESTING_ADDRESSES;
    if (where.Resting.size() >= bound)
    {
        // The one that costs least gives way: the one idle the longest, or that asked the least.
        T* cheapest = where.Resting.begin()->second;
        if (cheapest->RestingCost >= one.Cost)
            return false;
        where.Resting.erase(where.Resting.begin());
        cheapest->IsResting = false;
        // When addresses are kept here, `one` is still counted in Addresses but is not yet in
        // Resting, so its network cannot be forgotten along with the cheapest.
        Forget(*cheapest);
    }
    one.IsResting = true;
    one.RestingCost = one.Cost;
    where.Resting.emplace(one.Cost, &one);
    return true;
}

template <class T>
void Admission::Wake(T& one, Rotation<T>& where)
{
    if (std::exchange(one.IsResting, false))
        where.Resting.erase({one.RestingCost, &one});
}

void Admission::Pump()
{
    while (idleWorkers > 0)
    {
        Network* network = Take(rotation);
        if (!network)
            break;
        Address* address = Take(network->AddressRotation);
        // Take has cleared Listed, so the Update below will see the address as not listed before;
        // its part in both counts has to go here.
        --network->Ready;
        if (address->ListedAt < perAddress)
            --network->Taking;
        auto [id, weight, start] = std::move(address->Requests.front());
        address->Requests.pop_front();
        // Starting it marks its own connection busy and touches no other, so nothing here changes meanwhile.
        if (start())
        {
            requests[id].IsStarted = true;
            ++address->Started;
            ++network->Started;
            --idleWorkers;
        }
        else
            requests.erase(id);
        start = nullptr;
        Update(*address);
        Tidy(*address);
    }
}

void Admission::Tidy(Address& address)
{
    if (address.Listed == 0 && address.Requests.empty() && address.Started == 0 && !address.IsResting &&
        !Rest(address, address.In->AddressRotation))
        Forget(address);
}

void Admission::Tidy(Network& network)
{
    if (network.Listed == 0 && network.Addresses == network.AddressRotation.Resting.size() && network.Started == 0 &&
        !network.IsResting && !Rest(network, rotation))
        Forget(network);
}

void Admission::Forget(Address& address)
{
    Network& network = *address.In;
    // `address` is gone after this, which is why its network was fetched beforehand.
    addresses.erase(addresses.find(address.Name));
    --network.Addresses;
    Tidy(network);
}

void Admission::Forget(Network& network)
{
    // Its addresses that rested go with it.
    for (const auto& [cost, address] : std::exchange(network.AddressRotation.Resting, {}))
        addresses.erase(addresses.find(address->Name));
    networks.erase(networks.find(network.Name));
}

}
