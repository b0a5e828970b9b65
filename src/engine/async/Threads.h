#pragma once

#include "engine/async/Signal.h"

#include <memory>

namespace tillwave
{

/// The way back to the main thread. Take it there, with `MainThread::Get()`; copies can then be used on any thread,
/// and do nothing once the engine is gone.
class MainThread
{
public:
    static MainThread Get();

    bool IsCurrent() const;

    /// Queues `action` for the next fixed step, also when called on the main thread.
    void Post(Action action, Log::Origin origin = Log::Origin::current()) const;

    /// Runs `action` at once on the main thread, and posts it from any other.
    void Run(Action action, Log::Origin origin = Log::Origin::current()) const;

private:
    friend struct MainQueueHolder;
    std::shared_ptr<struct MainQueue> queue;
};

/// One worker thread that runs jobs in the order given. A job must not touch the engine, `Process` or the log.
namespace Background
{

void Run(Action job);

/// Blocks until every job has ended: a virtual clock stands still for them.
void WaitUntilIdle();

}

}
