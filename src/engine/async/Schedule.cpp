/*
 * Runs timers from one list that is ticked once in each `Phase::Timers`. The public functions
 * reach that list through `Start`, which turns a delay in frames or seconds into a due frame and a
 * due time, and a timer fires once both are reached. Its callback returns true when it has
 * finished, and `Endless` wraps plain actions that never say so. The promise functions resolve
 * from inside such callbacks.
 */
#include "engine/async/Schedule.h"

#include "engine/Engine.h"

namespace tillwave::Schedule
{
namespace
{

/// Frame lengths are floats, and sixty sixtieths must make a second.
constexpr double ROUNDING_SLACK = 1e-5;

struct Timer : Listener
{
    std::int64_t DueFrame = 0;
    Clock Kind = Clock::Scaled;
    double DueTime = 0;

    /// Absent for a timer that fires once.
    std::optional<double> Period;

    /// Returns whether the timer has done its job.
    std::function<bool()> Fire;
};

class Timers
{
public:
    Timers()
    {
        Engine::On(Phase::Timers).Add(life, [this] { Tick(); });
    }

    Subscription Add(Timer timer)
    {
        return Subscription(timers.emplace_back(std::make_shared<Timer>(std::move(timer))));
    }

private:
    void Tick()
    {
        const std::int64_t frame = Time::Frame();
        const double scaled = Time::Now(Clock::Scaled);
        const double real = Time::Now(Clock::Real);
        for (std::size_t index = 0, count = timers.size(); index < count; ++index)
        {
            // Refers to the timer itself, not its slot: a callback may add timers and so move the
            // vector's storage. The fixed `count` leaves those added for the next tick.
            Timer& timer = *timers[index];
            const double now = timer.Kind == Clock::Scaled ? scaled : real;
            // The due frame holds back even a timer of 0 seconds until a later frame. `IsActive`
            // is asked at this point because a timer fired earlier in the loop may have disposed
            // this one.
            if (frame >= timer.DueFrame && now + ROUNDING_SLACK >= timer.DueTime && timer.IsActive())
                Fire(timer, now);
        }

        // What a finished timer has captured may start new timers as it is destroyed.
        std::vector<std::shared_ptr<Timer>> finished;
        for (auto& timer : timers)
            if (!timer->IsActive())
                finished.push_back(std::move(timer));
        // The moves above left null pointers behind. `finished` frees its timers after this line,
        // when the list is whole again.
        std::erase(timers, nullptr);
    }

    static void Fire(Timer& timer, double now)
    {
        // Keeps the beat unless a whole period was missed. With a period of 1 and a due time of
        // 10, firing at 10.3 gives 11, but firing at 12.5 gives 13.5, with no burst to catch up.
        if (timer.Period)
            timer.DueTime = timer.DueTime + *timer.Period > now ? timer.DueTime + *timer.Period : now + *timer.Period;
        else
            timer.Disposed = true;
        // `Fire` runs before `Disposed` is read, so a callback that disposes its own timer is
        // heeded even if it returns false.
        Log::Guard([&] { timer.Disposed = timer.Fire() || timer.Disposed; }, timer.Origin);
    }

    std::vector<std::shared_ptr<Timer>> timers;
    Lifetime life;
};

struct Timing
{
    int Frames = 1;
    double Seconds = 0;
    Clock Kind = Clock::Scaled;
    bool Repeats = false;
};

Subscription Start(Owner owner, Timing timing, std::function<bool()> fire, Origin origin)
{
    // At least one frame is added, so nothing fires in the frame that started it.
    return Process::Get<Timers>().Add({{std::move(owner), origin},
                                       Time::Frame() + std::max(timing.Frames, 1),
                                       timing.Kind,
                                       Time::Now(timing.Kind) + timing.Seconds,
                                       timing.Repeats ? std::optional(timing.Seconds) : std::nullopt,
                                       std::move(fire)});
}

std::function<bool()> Endless(Action action)
{
    return [action = std::move(action)] {
        action();
        return false;
    };
}

}

Subscription EachFrame(Owner owner, Action action, Origin origin)
{
    return Routine(std::move(owner), Endless(std::move(action)), origin);
}

Subscription AfterFrames(Owner owner, int frames, Action action, Origin origin)
{
    return Start(std::move(owner), {.Frames = frames}, Endless(std::move(action)), origin);
}

Subscription After(Owner owner, float seconds, Action action, Clock clock, Origin origin)
{
    return Start(std::move(owner), {.Seconds = seconds, .Kind = clock}, Endless(std::move(action)), origin);
}

Subscription Every(Owner owner, float period, Action action, Clock clock, Origin origin)
{
    return Start(std::move(owner), {.Seconds = period, .Kind = clock, .Repeats = true}, Endless(std::move(action)),
                 origin);
}

Subscription Routine(Owner owner, std::function<bool()> step, Origin origin)
{
    return Start(std::move(owner), {.Repeats = true}, std::move(step), origin);
}

Promise<> Frames(int count)
{
    if (count <= 0)
        return Promise<>::Resolved();
    const Promise<> waited;
    AfterFrames({}, count, [waited] { waited.Resolve(); });
    return waited;
}

Promise<> Seconds(float seconds, Clock clock)
{
    const Promise<> waited;
    After(
        {}, seconds, [waited] { waited.Resolve(); }, clock);
    return waited;
}

Promise<> Until(Owner owner, std::function<bool()> condition, Origin origin)
{
    const Promise<> met;
    const auto test = [met, condition = std::move(condition)] {
        if (condition())
            met.Resolve();
        // Also ends the routine if the promise was settled elsewhere.
        return !met.IsPending();
    };
    // With a dead owner the condition is not even tested.
    if (owner.IsAlive() && !test())
        Routine(std::move(owner), test, origin);
    return met;
}

}
