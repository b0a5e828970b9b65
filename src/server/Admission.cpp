#include "server/Admission.h"

#include "server/Peers.h"

#include <algorithm>

namespace tillwave::server
{

Admission::Admission(std::size_t workers, std::size_t perAddress, std::size_t perNetwork)
    : free(std::max<std::size_t>(workers, 1)), perAddress(std::max<std::size_t>(perAddress, 1)),
      perNetwork(std::max<std::size_t>(perNetwork, 1)), perNetworkLeaving(std::max<std::size_t>(perNetwork, 2) - 1)
{
    rotation.ByStarted.resize(this->perNetwork);
}

void Admission::Queue(Id id, const std::string& address, const std::string& network, bool leavesAnswers,
                      std::function<bool()> start)
{
    Address& from = Enter(addresses, networks, address, network,
                          [this](Network& made) { made.AddressRotation.ByStarted.resize(2 * perAddress); });
    from.Behind = leavesAnswers ? perAddress : 0;
    from.Requests.emplace_back(id, std::move(start));
    requests[id] = {&from, false};
    Update(from);
    Pump();
}

void Admission::Done(Id id)
{
    const auto found = requests.find(id);
    if (found == requests.end() || !found->second.second)
        return;
    Address& address = *found->second.first;
    requests.erase(found);
    --address.Started;
    --address.In->Started;
    ++free;
    Update(address);
    Tidy(address);
    Pump();
}

void Admission::Drop(Id id)
{
    const auto found = requests.find(id);
    if (found == requests.end() || found->second.second)
        return;
    Address& address = *found->second.first;
    requests.erase(found);
    // Taken out before it is destroyed, which may drop others.
    const auto request = std::ranges::find(address.Requests, id, &std::pair<Id, std::function<bool()>>::first);
    const std::function<bool()> start = std::move(request->second);
    address.Requests.erase(request);
    Update(address);
    Tidy(address);
}

std::size_t Admission::Waiting() const
{
    return static_cast<std::size_t>(
        std::ranges::count(requests, false, [](const auto& one) { return one.second.second; }));
}

void Admission::Update(Address& address)
{
    Network& network = *address.In;
    const bool wasReady = address.Listed != 0;
    const bool wasTaking = wasReady && address.ListedAt < perAddress;
    List(address, network.AddressRotation, !address.Requests.empty() && address.Started < perAddress);
    network.Ready += (address.Listed != 0) - static_cast<std::size_t>(wasReady);
    network.Taking += (address.Listed != 0 && address.ListedAt < perAddress) - static_cast<std::size_t>(wasTaking);
    Update(network);
}

void Admission::Update(Network& network)
{
    // The last of its places is kept for its addresses that take their answers, which its turns give first.
    List(network, rotation,
         network.Started < perNetwork &&
             (network.Taking > 0 || (network.Ready > 0 && network.Started < perNetworkLeaving)));
}

template <class T>
void Admission::List(T& one, Rotation<T>& where, bool isReady)
{
    if (!isReady)
    {
        one.Listed = 0;
        return;
    }
    const std::size_t place = one.Started + one.Behind;
    if (one.Listed != 0 && one.ListedAt == place)
        return;
    one.Listed = ++generation;
    one.ListedAt = place;
    ++one.Places;
    where.ByStarted[place].emplace_back(&one, one.Listed);
}

template <class T>
T* Admission::Take(Rotation<T>& where)
{
    for (auto& waiting : where.ByStarted)
        while (!waiting.empty())
        {
            const auto [one, listed] = waiting.front();
            waiting.pop_front();
            --one->Places;
            if (listed == one->Listed)
            {
                one->Listed = 0;
                return one;
            }
            Tidy(*one);
        }
    return nullptr;
}

void Admission::Pump()
{
    while (free > 0)
    {
        Network* network = Take(rotation);
        if (!network)
            break;
        Address* address = Take(network->AddressRotation);
        --network->Ready;
        if (address->ListedAt < perAddress)
            --network->Taking;
        auto [id, start] = std::move(address->Requests.front());
        address->Requests.pop_front();
        // Starting it may close other connections, which drops their requests; meanwhile it counts as started, so
        // that neither this address nor its network is forgotten.
        requests[id].second = true;
        ++address->Started;
        ++network->Started;
        if (start())
            --free;
        else
        {
            requests.erase(id);
            --address->Started;
            --network->Started;
        }
        start = nullptr;
        Update(*address);
        Tidy(*address);
    }
}

void Admission::Tidy(Address& address)
{
    if (address.Places > 0 || address.Listed != 0 || !address.Requests.empty() || address.Started > 0)
        return;
    Network& network = *address.In;
    addresses.erase(addresses.find(address.Name));
    --network.Addresses;
    Tidy(network);
}

void Admission::Tidy(Network& network)
{
    if (network.Places == 0 && network.Listed == 0 && network.Addresses == 0 && network.Started == 0)
        networks.erase(networks.find(network.Name));
}

}
