/*
 * Moves work between threads in both directions. Any thread can post actions to a locked queue,
 * which the main thread empties in `Phase::FixedQueue`, and a single worker takes background jobs
 * from a queue of its own. Both run the work with their lock released, so it may queue more.
 */
#include "engine/async/Threads.h"

#include "engine/Engine.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tillwave
{

struct MainQueue
{
    struct Job
    {
        Action Run;
        Log::Origin Origin;
    };

    // Hands over the whole queue, so an action posted by a running job waits for the next round.
    std::deque<Job> TakeAll(bool close)
    {
        const std::scoped_lock lock(Mutex);
        Closed = close;
        return std::exchange(Jobs, {});
    }

    // The thread that builds the queue counts as the main one.
    const std::thread::id Thread = std::this_thread::get_id();
    std::mutex Mutex;
    std::deque<Job> Jobs;
    bool Closed = false;
};

struct MainQueueHolder
{
    MainQueueHolder()
    {
        Handle.queue = std::make_shared<MainQueue>();
        Engine::On(Phase::FixedQueue).Add(Life, [this] {
            for (const MainQueue::Job& job : Handle.queue->TakeAll(false))
                Log::Guard(job.Run, job.Origin);
        });
    }

    // Drops what is still queued without running it. Handles that outlive the holder share the
    // queue and find it closed.
    ~MainQueueHolder() { Handle.queue->TakeAll(true); }

    MainThread Handle;
    Lifetime Life;
};

MainThread MainThread::Get()
{
    return Process::Get<MainQueueHolder>().Handle;
}

bool MainThread::IsCurrent() const
{
    return std::this_thread::get_id() == queue->Thread;
}

void MainThread::Post(Action action, Log::Origin origin) const
{
    const std::scoped_lock lock(queue->Mutex);
    if (!queue->Closed)
        queue->Jobs.push_back({std::move(action), origin});
}

void MainThread::Run(Action action, Log::Origin origin) const
{
    if (!IsCurrent())
        Post(std::move(action), origin);
    else if (!queue->Closed)
        action();
}

namespace Background
{
namespace
{

class Worker
{
public:
    void Add(Action job)
    {
        const std::scoped_lock lock(mutex);
        jobs.push_back(std::move(job));
        ++unfinished;
        changed.notify_all();
    }

    void WaitUntilIdle()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return unfinished == 0; });
    }

private:
    void Work(const std::stop_token& stop)
    {
        std::unique_lock lock(mutex);
        // After a stop request the wait still returns true while jobs are left, so the queue is
        // drained before the thread ends.
        while (changed.wait(lock, stop, [this] { return !jobs.empty(); }))
        {
            Action job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            // The exchange destroys the job's captures before it counts as finished.
            Log::Guard(std::exchange(job, {}));
            lock.lock();
            --unfinished;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<Action> jobs;
    int unfinished = 0;
    // Declared last, so the thread starts after the members it uses and is joined before they go.
    std::jthread thread{[this](const std::stop_token& stop) { Work(stop); }};
};

}

void Run(Action job)
{
    Process::Get<Worker>().Add(std::move(job));
}

void WaitUntilIdle()
{
    if (Worker* worker = Process::Find<Worker>())
        worker->WaitUntilIdle();
}

}

}
