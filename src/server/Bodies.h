// How many bytes of request bodies the listener holds, so that no address or network fills its memory with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

namespace tillwave::server
{

/// The bytes of the bodies being read or waiting for their turn, counted by their address, their network and in all.
/// A body of more than `SMALL_BYTES` may fill only three quarters of each bound, so that however many large ones come,
/// the small ones that the game sends still find room. A body that does not fit may wait for room, which those that
/// wait take in the order they came, each as soon as it fits. Touched on the listener's thread only.
class Bodies
{
public:
    static constexpr std::size_t SMALL_BYTES = 64 << 10;

    Bodies(std::size_t perAddress, std::size_t perNetwork, std::size_t total);

    /// Counts a body of that many bytes if it fits within every bound, and says whether it did.
    bool Take(const std::string& address, const std::string& network, std::size_t bytes);
    /// Forgets a body that `Take` counted, and gives the room to those that wait.
    void Give(const std::string& address, const std::string& network, std::size_t bytes);

    using Waiter = std::uint64_t;
    /// For a body that `Take` found no room for: `resume` is called once it fits, then counted unless it says false.
    Waiter Wait(const std::string& address, const std::string& network, std::size_t bytes,
                std::function<bool()> resume);
    void Forget(Waiter waiter);

    std::size_t Held() const { return held; }

private:
    bool IsRoomFor(const std::string& address, const std::string& network, std::size_t bytes) const;

    const std::size_t perAddress;
    const std::size_t perNetwork;
    const std::size_t total;
    std::unordered_map<std::string, std::size_t> addresses;
    std::unordered_map<std::string, std::size_t> networks;
    std::size_t held = 0;

    struct Waiting
    {
        Waiter Id;
        std::string Address;
        std::string Network;
        std::size_t Bytes;
        std::function<bool()> Resume;
    };
    std::list<Waiting> waiting;
    Waiter last = 0;
};

}
