// Every connection of one listener from its acceptance to its end, what it is doing, and which gives way when a bound
// is reached.
#pragma once

#include "server/ConnectionLimits.h"
#include "server/Holdings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tillwave::server
{

/// Connections are counted by their address and their network (`AddressOf`, `NetworkOf`), and whichever gives way is
/// found without looking at the others, as `Holdings` has it. Touched under the listener's lock only.
class Connections
{
public:
    using Id = std::uint64_t;

    enum class Use
    {
        /// Being made, between requests, waiting for the rest of one, or for its turn to be answered.
        Idle,
        /// Its request is being worked on, which nothing cuts short: how many there are is bounded by their turns.
        Busy,
        /// Its answer is on its way, until the system has all of it.
        Answering,
        Subscribed
    };

    /// Holds no more than `room` in all, whatever the limits say.
    Connections(const ConnectionLimits& limits, std::size_t room);

    /// Makes room for a connection from the address by closing another where a bound is reached; none when nothing
    /// can give way.
    std::optional<Id> Open(const std::string& address, const std::string& network);

    /// How the connection is closed when it has to give way.
    void CloseWith(Id id, std::function<void()> close);

    /// What the connection does now; an answer that begins does so as `BeginAnswer` has it.
    void Mark(Id id, Use use);

    /// An answer of that many bytes begins, the request having been worked on, and is never refused or cut for the
    /// bounds: beyond the answers of its address, or of its network, or their bytes of its network or of all, the
    /// slowest answer of whoever gives way is cut, as `Holdings` has it. Where that is its own address, which holds
    /// only this one (a single answer larger than the others'), the bound holds this one more until it ends or another
    /// comes. At a bound of answers, whoever gives way other than this one always has one on its way.
    void BeginAnswer(Id id, std::size_t bytes);

    /// How many bytes of its answer the client took in the last while. The slowest answers are cut first; one not yet
    /// paced counts as the fastest, and of those the oldest goes first.
    void Paced(Id id, std::uint64_t taken);

    /// Closes the oldest subscriptions of its channels and of its address beyond their bounds. The subscriber is
    /// whatever the listener keeps for it.
    void Subscribe(Id id, std::weak_ptr<void> subscriber, std::vector<std::string> channels);

    /// The connection has ended, and its place is free.
    void End(Id id);
    /// Whether the connection still has its place: false once it has given way or left.
    bool Holds(Id id) const { return held.contains(id); }

    /// An answer of the connection has been handed whole to the system, and counts no more; and whether its client took
    /// it, or left most of it unacknowledged.
    void Handed(Id id, bool isWhole);

    /// Whether the last answer of the connection's address that ended did so before its client took it: cut, its
    /// client gone, or left unacknowledged. Known while the address holds a connection.
    bool LeavesAnswers(Id id) const;

    /// Closes whichever connection gives way first; false when none can. For when the system runs out of descriptors.
    bool GiveWay();

    std::vector<std::shared_ptr<void>> Subscribers() const;

    std::size_t Count() const { return held.size(); }

private:
    /// On a clock of the registry's own, when it began to be used as it is now; then which it is.
    using Age = std::pair<std::uint64_t, Id>;
    /// Of the address that holds the most, one that is idle rather than answered or subscribed, and the oldest; then
    /// the address. Of those that hold as many, the newcomer's side gives way last, as `Holdings` has it.
    using Rank = std::tuple<std::size_t, int, std::uint64_t, std::string_view>;
    /// Of the network that holds the most, the first to give way of its addresses; then the network.
    using NetworkRank = std::tuple<std::size_t, Rank, std::string_view>;

    struct Network
    {
        std::string Name;
        std::size_t Addresses = 0;
        std::size_t Count = 0;
        /// Of its addresses with a connection that may give way, the first to give way first.
        std::set<Rank> Ranking;
        std::optional<NetworkRank> Ranked;
    };

    struct Address
    {
        std::string Name;
        Network* In = nullptr;
        std::size_t Count = 0;
        /// Those that may give way, in the order in which they do.
        std::set<Age> Idle;
        std::set<Age> Answering;
        std::set<Age> Subscribed;
        std::optional<Rank> Ranked;
        bool LeavesAnswers = false;
    };

    struct Connection
    {
        Address* From = nullptr;
        Use State = Use::Idle;
        std::uint64_t Since = 0;
        /// Of an answer on its way.
        std::size_t Bytes = 0;
        std::uint64_t Pace = MAX_PACE;
        std::function<void()> Close;
        std::weak_ptr<void> Subscription;
        /// Each once.
        std::vector<std::string> Channels;
    };

    /// Paces beyond this are as fast.
    static constexpr std::uint64_t MAX_PACE = (1 << 24) - 1;

    static std::set<Age>* IndexOf(Connection& connection);
    /// Where it stands among those of its use: by age, and an answer by its pace first.
    static Age OrderOf(Id id, const Connection& connection);
    void Change(Id id, Use use, std::size_t bytes);
    /// Cuts answers until every bound of answers holds again with the one that begins, or none can be cut.
    void MakeRoom(Id beginning);
    /// Cuts the slowest answer of the address other than the one that begins; false when it has none.
    bool CutSlowest(const std::string& address, Id beginning);
    void Index(Id id, Connection& connection, bool isNew = true);
    void Unindex(Id id, Connection& connection);
    /// Counts an answer on its way among the answers and their bytes, or no more.
    void CountAnswer(const Connection& connection, bool isOnItsWay);
    void Rerank(Address& address);
    /// Of those that hold the most, the first to give way, as `Holdings` has it.
    bool EvictAny(const Address* newcomer = nullptr);
    static const std::set<Age>& FirstToGo(const Address& address);
    bool EvictFrom(const Address& address);
    void Evict(Id id);
    void Forget(std::map<Id, Connection>::iterator found);
    /// Gives up one place of the address, and forgets the address and its network once they hold none.
    void Release(Address& address);

    ConnectionLimits limits;
    const std::size_t capacity;
    std::map<Id, Connection> held;
    std::unordered_map<std::string, Address> addresses;
    std::unordered_map<std::string, Network> networks;
    /// Of every network with a connection that may give way, the first to give way first.
    std::set<NetworkRank> ranking;
    /// Of the answers on their way, how many and how many bytes.
    Holdings answers;
    Holdings answerBytes;
    /// The subscriptions of each channel.
    std::unordered_map<std::string, std::set<Age>> hearers;
    Id last = 0;
    std::uint64_t clock = 0;
};

}
