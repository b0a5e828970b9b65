#include "server/Bodies.h"

#include <algorithm>

namespace tillwave::server
{

namespace
{

bool Fits(std::size_t held, std::size_t bytes, std::size_t bound)
{
    const std::size_t room = bytes > Bodies::SMALL_BYTES ? bound - bound / 4 : bound;
    return bytes <= room && held <= room - bytes;
}

std::size_t HeldBy(const std::unordered_map<std::string, std::size_t>& counts, const std::string& name)
{
    const auto found = counts.find(name);
    return found != counts.end() ? found->second : 0;
}

void Lower(std::unordered_map<std::string, std::size_t>& counts, const std::string& name, std::size_t bytes)
{
    const auto found = counts.find(name);
    if (found == counts.end())
        return;
    found->second -= std::min(found->second, bytes);
    if (found->second == 0)
        counts.erase(found);
}

}

Bodies::Bodies(std::size_t perAddress, std::size_t perNetwork, std::size_t total)
    : perAddress(perAddress), perNetwork(perNetwork), total(total)
{
}

bool Bodies::IsRoomFor(const std::string& address, const std::string& network, std::size_t bytes) const
{
    return Fits(HeldBy(addresses, address), bytes, perAddress) && Fits(HeldBy(networks, network), bytes, perNetwork) &&
           Fits(held, bytes, total);
}

bool Bodies::Take(const std::string& address, const std::string& network, std::size_t bytes)
{
    if (bytes == 0)
        return true;
    if (!IsRoomFor(address, network, bytes))
        return false;
    addresses[address] += bytes;
    networks[network] += bytes;
    held += bytes;
    return true;
}

void Bodies::Give(const std::string& address, const std::string& network, std::size_t bytes)
{
    if (bytes == 0)
        return;
    Lower(addresses, address, bytes);
    Lower(networks, network, bytes);
    held -= std::min(held, bytes);
    for (auto next = waiting.begin(); next != waiting.end();)
    {
        Waiting& one = *next;
        if (!IsRoomFor(one.Address, one.Network, one.Bytes))
        {
            ++next;
            continue;
        }
        Waiting resumed = std::move(one);
        next = waiting.erase(next);
        if (resumed.Resume())
            Take(resumed.Address, resumed.Network, resumed.Bytes);
    }
}

Bodies::Waiter Bodies::Wait(const std::string& address, const std::string& network, std::size_t bytes,
                            std::function<bool()> resume)
{
    waiting.push_back({++last, address, network, bytes, std::move(resume)});
    return last;
}

void Bodies::Forget(Waiter waiter)
{
    std::erase_if(waiting, [waiter](const Waiting& one) { return one.Id == waiter; });
}

}
