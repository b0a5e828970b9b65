// Which request is worked on next, so that no address or network keeps the workers from the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tillwave::server
{

/// Requests wait here for a worker. The network with the fewest requests worked on goes first, then of its addresses
/// the one with the fewest, and those with as many take turns, so however many one address sends, another's first
/// request waits for none of them. An address and a network have only so many requests worked on at once. An address
/// that leaves its answers untaken goes behind all the others of its network, and those of a network have one request
/// fewer worked on at once than it may have, so that a crowd which never reads what it asks for keeps a worker neither
/// from another network nor from a player of its own who reads. Touched on the listener's thread only.
class Admission
{
public:
    using Id = std::uint64_t;

    Admission(std::size_t workers, std::size_t perAddress, std::size_t perNetwork);

    /// `start` is called on the request's turn, and says false when its client has gone, which gives the turn to the
    /// next. A connection has one request waiting or worked on at a time, which its id names.
    void Queue(Id id, const std::string& address, const std::string& network, bool leavesAnswers,
               std::function<bool()> start);
    /// The request that was started has been worked on.
    void Done(Id id);
    /// Forgets a request that still waits; its client has gone.
    void Drop(Id id);

    std::size_t Waiting() const;

private:
    /// Whatever takes turns: an address, or a network.
    struct Turn
    {
        std::size_t Started = 0;
        /// Which place in its turns is its own now, if any; the others that name it are left over.
        std::uint64_t Listed = 0;
        std::size_t ListedAt = 0;
        /// How many places in turns name it.
        std::size_t Places = 0;
        /// How far behind those with as many worked on it waits.
        std::size_t Behind = 0;
    };

    /// Of each count of requests worked on, those that wait, in the order they came.
    template <class T>
    struct Rotation
    {
        std::vector<std::deque<std::pair<T*, std::uint64_t>>> ByStarted;
    };

    struct Network;

    struct Address : Turn
    {
        std::string Name;
        Network* In = nullptr;
        std::deque<std::pair<Id, std::function<bool()>>> Requests;
    };

    struct Network : Turn
    {
        std::string Name;
        Rotation<Address> AddressRotation;
        /// Its addresses, those of them that may start a request now, and of those the ones that take their answers.
        std::size_t Addresses = 0;
        std::size_t Ready = 0;
        std::size_t Taking = 0;
    };

    /// Puts it in its turns, or takes it out, as it may start a request or not.
    void Update(Address& address);
    void Update(Network& network);
    template <class T>
    void List(T& one, Rotation<T>& where, bool isReady);
    template <class T>
    T* Take(Rotation<T>& where);
    /// Starts requests while workers are free and some may start.
    void Pump();
    /// Forget an address or a network once nothing refers to it.
    void Tidy(Address& address);
    void Tidy(Network& network);

    std::size_t free;
    const std::size_t perAddress;
    const std::size_t perNetwork;
    /// Of a network's addresses that leave their answers.
    const std::size_t perNetworkLeaving;
    std::unordered_map<std::string, Address> addresses;
    std::unordered_map<std::string, Network> networks;
    Rotation<Network> rotation;
    /// Of each request that waits or is worked on, its address, and whether it was started.
    std::unordered_map<Id, std::pair<Address*, bool>> requests;
    std::uint64_t generation = 0;
};

}
