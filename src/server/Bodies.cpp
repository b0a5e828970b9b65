/*
 * Keeps a tally of the bytes that bodies hold and, when a bound is passed, ends slow bodies until
 * it holds again. `Update` drives this: it books the change with `Holdings`, finds an address to
 * give way, and has `Slowest` and `Cut` remove one of its bodies. `bodies` and `ofAddress` list
 * the same ids, and `Begin` and `End` change both together.
 */
#include "server/Bodies.h"

#include <algorithm>
#include <cmath>

namespace tillwave::server
{

Bodies::Bodies(std::size_t perAddress, std::size_t perNetwork, std::size_t total)
    : perAddress(perAddress), perNetwork(perNetwork), total(total)
{
}

Bodies::Id Bodies::Begin(const std::string& address, const std::string& network, Clock::time_point now,
                         std::function<void()> cut)
{
    // Ids start at 1, which leaves 0 free to mean none in `Slowest`.
    bodies.emplace(++last, Body{.Address = address, .Network = network, .Began = now, .Cut = std::move(cut)});
    ofAddress[address].insert(last);
    return last;
}

bool Bodies::Update(Id id, std::size_t held, std::size_t arrived, Clock::time_point now)
{
    const auto found = bodies.find(id);
    if (found == bodies.end())
        return false;
    Body& body = found->second;
    if (held >= body.Bytes)
        holdings.Add(body.Address, body.Network, held - body.Bytes);
    else
        holdings.Remove(body.Address, body.Network, body.Bytes - held);
    body.Bytes = held;
    body.Arrived = arrived;

    // Counted with what it holds now. Of addresses that hold as much, the one whose slowest body is slower.
    const std::string address = body.Address;
    const std::string network = body.Network;
    const Holdings::Before before = [this, now](std::string_view one, std::string_view other) {
        return Pace(Slowest(std::string(one), now), now) < Pace(Slowest(std::string(other), now), now);
    };
    // Cutting a body that holds bytes lowers the sums, so the loop ends within the bounds or with
    // this body gone. With 10 allowed for the address, bodies of 6 and 5 make 11, and the slower
    // one goes.
    while (bodies.contains(id))
    {
        std::string_view from;
        if (holdings.OfAddress(address) > perAddress)
            from = address;
        else if (holdings.OfNetwork(network) > perNetwork)
            from = holdings.GivingWay(network, address, before);
        else if (holdings.Total() > total)
            from = holdings.GivingWayOfAll(network, address, before);
        else
            return true;
        Cut(Slowest(std::string(from), now));
    }
    return false;
}

void Bodies::End(Id id)
{
    const auto found = bodies.find(id);
    if (found == bodies.end())
        return;
    const Body& body = found->second;
    holdings.Remove(body.Address, body.Network, body.Bytes);
    const auto of = ofAddress.find(body.Address);
    of->second.erase(id);
    if (of->second.empty())
        ofAddress.erase(of);
    bodies.erase(found);
}

Bodies::Id Bodies::Slowest(const std::string& address, Clock::time_point now) const
{
    Id slowest = 0;
    double slowestPace = 0;
    for (const Id id : ofAddress.at(address))
    {
        // Cutting a body that holds nothing would free nothing.
        if (bodies.at(id).Bytes == 0)
            continue;
        // Of those as slow, the oldest.
        const double pace = Pace(id, now);
        // Ids run upward and the comparison is strict, so a tie keeps the lower id. The test for 0
        // lets the first body be chosen even at `HUGE_VAL`.
        if (slowest == 0 || pace < slowestPace)
        {
            slowest = id;
            slowestPace = pace;
        }
    }
    return slowest;
}

double Bodies::Pace(Id id, Clock::time_point now) const
{
    const auto found = bodies.find(id);
    if (found == bodies.end())
        return HUGE_VAL;
    const Body& body = found->second;
    const std::chrono::duration<double> taken = now - body.Began;
    return taken.count() > 0 ? static_cast<double>(body.Arrived) / taken.count() : HUGE_VAL;
}

void Bodies::Cut(Id id)
{
    // Taken out first, since `End` destroys the body along with its callback.
    const std::function<void()> cut = std::move(bodies.at(id).Cut);
    End(id);
    if (cut)
        cut();
}

}
