// How much of the game server one client may hold, so that no client can shut it to the others.
#pragma once

#include <chrono>
#include <cstddef>

namespace tillwave::server
{

/// A household behind one address, with several devices that each hold the game's few connections and its push
/// subscription, stays well within these. An address and a network are as `AddressOf` and `NetworkOf` count them, and
/// at each bound that they share whoever gives way does so as `Holdings` has it.
struct ConnectionLimits
{
    /// Connections in all, and never more than the limit of open files leaves room for. A connection that is still
    /// being made, is between requests, waits for the rest of one or for its turn is idle; of whoever gives way, the
    /// oldest idle one goes, failing that the slowest answer on its way, failing that the oldest subscription.
    std::size_t Total = 4096;
    std::size_t PerAddress = 64;
    /// Answers on their way at once, each while the server holds some of it; beyond these the slowest answer of
    /// whoever gives way is cut, as `Connections` has it.
    std::size_t AnsweringPerAddress = 4;
    std::size_t AnsweringPerNetwork = 16;
    /// The bytes of answers on their way, of a network and in all; beyond these the slowest answer of whoever gives way
    /// is cut, as `Connections` has it. Otherwise an answer is cut only when its client takes next to nothing of
    /// it for `AnswerStall`, so a link that goes dark for a while keeps its answer.
    std::size_t AnswerBytesPerNetwork = 16 << 20;
    std::size_t AnswerBytes = 64 << 20;
    std::chrono::seconds AnswerStall{30};
    /// The bytes of request bodies being read or waiting for their turn, of an address, a network and in all, as they
    /// arrive. Beyond them the slowest body of whoever gives way is cut, as `Bodies` has it.
    std::size_t BodyBytesPerAddress = 16 << 20;
    std::size_t BodyBytesPerNetwork = 64 << 20;
    std::size_t BodyBytes = 256 << 20;
    /// Requests worked on at once; the others wait, and the addresses and networks that wait take turns. The last of a
    /// network's is kept for its addresses that take their answers.
    std::size_t RequestsPerAddress = 2;
    std::size_t RequestsPerNetwork = 3;
    /// Beyond these the oldest subscription of the address, or of the channel, is closed.
    std::size_t SubscriptionsPerAddress = 32;
    std::size_t SubscriptionsPerChannel = 4;
    /// A subscriber that has said nothing for this long is pinged, and closed if it says nothing for as long again.
    std::chrono::seconds PingAfter{30};
};

}
