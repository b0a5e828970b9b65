// Which request is worked on next, so that no address or network keeps the workers from the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tillwave::server
{

/// Requests wait here for a worker. The network with the fewest requests worked on goes first, then of its addresses
/// the one with the fewest, and of those with as many the one whose requests will have cost the least once this one is
/// done, counting it at what its address's requests have cost of late, and a batch at no less than its commands would
/// cost as requests of late, so however many one address sends, and however much each asks for, another's first request
/// waits for none of them. What a request cost is counted from when its network, or address, last waited its turn: one
/// that was quiet saves up nothing, but what its requests cost of late is remembered, so that of many that come back
/// from a quiet while, a player's cheap request goes before the batches of the others. An address and a network have
/// only so many requests worked on at once. An address that leaves its answers untaken goes behind all the others of
/// its network, and those of a network have one request fewer worked on at once than it may have, so that a crowd which
/// never reads what it asks for keeps a worker neither from another network nor from a player of its own who reads. It
/// is the rule of the server's other shared bounds (`Holdings`) seen from the side of who goes next: while the workers
/// are all taken, whoever would give way there is the one that waits. Touched under the listener's lock only.
class Admission
{
public:
    using Id = std::uint64_t;

    Admission(std::size_t workers, std::size_t perAddress, std::size_t perNetwork);

    /// `start` is called on the request's turn, and says false when its client has gone, which gives the turn to the
    /// next. A connection has one request waiting or worked on at a time, which its id names. `weight` is how many
    /// requests it counts as, as a batch counts its commands.
    void Queue(Id id, const std::string& address, const std::string& network, bool leavesAnswers, std::size_t weight,
               std::function<bool()> start);
    /// The request that was started has been worked on, at that cost in whatever unit the caller counts work.
    void Done(Id id, std::uint64_t cost = 0);
    /// Forgets a request that still waits; its client has gone.
    void Drop(Id id);
    /// Forgets every request that still waits, as at a stop, while what their turns hold can still end.
    void DropWaiting();

    std::size_t Waiting() const;

private:
    struct Request
    {
        Id Number;
        std::size_t Weight;
        std::function<bool()> Start;
    };

    /// One of those that share the workers: an address, or a network.
    struct Party
    {
        std::size_t Started = 0;
        /// Its place in its rotation, if any: which count of requests worked on, and its key there.
        std::uint64_t Listed = 0;
        std::size_t ListedAt = 0;
        /// Its cost when it was listed, and its place: that cost and what its next request is expected to cost, where
        /// it will stand once that is done.
        std::uint64_t ListedCost = 0;
        std::uint64_t ListedKey = 0;
        /// How far behind those with as many worked on it waits.
        std::size_t Behind = 0;
        /// What its requests have cost, counted on from its rotation's clock whenever it waits anew.
        std::uint64_t Cost = 0;
        /// Kept while it has nothing to do, so that its cost, if still ahead of its rotation's clock, and what its
        /// requests cost of late are known when it waits again.
        bool IsResting = false;
        std::uint64_t RestingCost = 0;
    };

    /// Of each count of requests worked on, those that wait, those that will have cost the least once their request is
    /// done first, then in the order they came.
    template <class T>
    struct Rotation
    {
        std::vector<std::set<std::tuple<std::uint64_t, std::uint64_t, T*>>> ByStarted;
        /// The cost of the last to take its turn, from which those that wait anew count theirs.
        std::uint64_t Clock = 0;
        /// Those that have nothing to do, so that one which sends a request at a time still waits behind those that
        /// cost less, and what its requests cost of late counts when it comes back; the cheapest first, the first
        /// forgotten when they are too many.
        std::set<std::pair<std::uint64_t, T*>> Resting;
    };

    struct Network;

    struct Address : Party
    {
        std::string Name;
        Network* In = nullptr;
        /// What its next request is expected to cost: what its last cost, or while more, what its dearest of late cost
        /// less what it has cost since, so that a cheap request sent just before a batch does not make the batch wait
        /// where a cheap one waits, and one dear request of a player's is forgotten once the address has cost as much
        /// again.
        std::uint64_t Expected = 0;
        std::deque<Request> Requests;
    };

    struct Network : Party
    {
        std::string Name;
        Rotation<Address> AddressRotation;
        /// Its addresses, those of them that may start a request now, and of those the ones that take their answers.
        std::size_t Addresses = 0;
        std::size_t Ready = 0;
        std::size_t Taking = 0;
    };

    struct Entry
    {
        Address* From;
        std::size_t Weight;
        bool IsStarted = false;
    };

    /// Puts it in its rotation, or takes it out, as it may start a request or not.
    void Update(Address& address);
    void Update(Network& network);
    template <class T>
    void List(T& one, Rotation<T>& where, bool isReady);
    /// What its next request is expected to cost; a network's is that of the first of its addresses.
    std::uint64_t Expected(const Address& address) const;
    std::uint64_t Expected(const Network& network) const;
    template <class T>
    void Unlist(T& one, Rotation<T>& where);
    /// Keeps one that has nothing to do among a bounded few; false when it may be forgotten.
    template <class T>
    bool Rest(T& one, Rotation<T>& where);
    template <class T>
    void Wake(T& one, Rotation<T>& where);
    void Forget(Address& address);
    void Forget(Network& network);
    template <class T>
    T* Take(Rotation<T>& where);
    /// Starts requests while workers are free and some may start.
    void Pump();
    /// Forget an address or a network once nothing refers to it.
    void Tidy(Address& address);
    void Tidy(Network& network);

    std::size_t idleWorkers;
    const std::size_t perAddress;
    const std::size_t perNetwork;
    /// Of a network's addresses that leave their answers.
    const std::size_t perNetworkLeaving;
    std::unordered_map<std::string, Address> addresses;
    std::unordered_map<std::string, Network> networks;
    Rotation<Network> rotation;
    /// Of each request that waits or is worked on, its address, its weight, and whether it was started.
    std::unordered_map<Id, Entry> requests;
    std::uint64_t generation = 0;
    /// What a request of any address has cost of late, each command of a batch counted as one: the dearest, less a
    /// sixteenth for each request done since. Of every address, so that the first batch of one whose requests were all
    /// cheap until then, or that sends nothing else, does not wait where cheap requests wait, even when it comes before
    /// any batch is done; the dearest, so that a flood of cheap requests does not make the batches look cheap.
    std::uint64_t requestOfLate = 0;
};

}
