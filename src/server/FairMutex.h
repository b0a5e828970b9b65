// A lock that is handed over in the order in which it was asked for.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tillwave::server
{

/// Taken in turn: whoever asks first has it next, and a thread that lets go and asks again goes behind those that
/// wait, so that workers running one transaction after another keep no other request from the store for longer than
/// the transactions before it. The thread that holds it may take it again.
class FairMutex
{
public:
    void lock()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock guard(state);
        if (owner == self)
        {
            ++depth;
            return;
        }
        const std::uint64_t ticket = next++;
        turn.wait(guard, [&] { return serving == ticket; });
        owner = self;
        depth = 1;
    }

    void unlock()
    {
        const std::lock_guard guard(state);
        if (--depth > 0)
            return;
        owner = {};
        ++serving;
        turn.notify_all();
    }

    /// How many threads wait for it.
    std::size_t Waiting()
    {
        const std::lock_guard guard(state);
        return next - serving - (owner == std::thread::id{} ? 0 : 1);
    }

private:
    std::mutex state;
    std::condition_variable turn;
    std::uint64_t next = 0;
    std::uint64_t serving = 0;
    std::thread::id owner;
    std::size_t depth = 0;
};

}
