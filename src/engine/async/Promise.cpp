/*
 * Holds the state that copies of a promise share, and passes outcomes down a chain. A link
 * attached to a pending promise waits in its core; one attached to a settled promise runs at once.
 * Settling stores the value or failure, then `Finish` sets the state and runs the links in order,
 * and each link's step, or the outcome passed on, settles the next promise in the same way.
 */
#include "engine/async/Promise.h"

#include "engine/async/Signal.h"
#include "engine/base/Process.h"

#include <stdexcept>

namespace tillwave
{

struct PromiseCore
{
    struct Link
    {
        Owner HeldBy;
        PromiseBase::RunsOn RunsOn;
        PromiseBase Next;

        /// Empty when `Next` only follows.
        PromiseBase::Step Step;
        Log::Origin Origin;
    };

    static void Attach(const PromiseBase& promise, Link link);
    static void Finish(PromiseBase promise, PromiseState outcome);
    static void Run(const PromiseBase& settled, const Link& link);

    PromiseState State = PromiseState::Pending;
    std::any Value;
    Error Failure;

    /// Where a step threw `Failure`, if one did.
    std::optional<Log::Origin> ThrownAt;
    std::vector<Link> Links;
    Signal<float> Progress;
};

namespace
{

/// A step may hold the very promise it waits for; if that never settles, only the end of the run can free the two.
class WaitingPromises
{
public:
    // Both lists are emptied before their contents are destroyed, so destructors that run here do
    // not meet a list being walked.
    ~WaitingPromises()
    {
        for (const auto& each : std::exchange(cores, {}))
            if (const auto core = each.lock())
                std::exchange(core->Links, {});
    }

    void Add(const std::shared_ptr<PromiseCore>& core)
    {
        // Sweeps out dead and settled cores only when the vector is full, and then makes room for
        // more than double. If 10 of 64 remain, it reserves 84, so sweeps stay rare.
        if (cores.size() == cores.capacity())
        {
            std::erase_if(cores, [](const auto& each) {
                const auto live = each.lock();
                return !live || live->Links.empty();
            });
            cores.reserve(cores.size() * 2 + 64);
        }
        cores.push_back(core);
    }

private:
    std::vector<std::weak_ptr<PromiseCore>> cores;
};

}

void PromiseCore::Attach(const PromiseBase& promise, Link link)
{
    if (!promise.IsPending())
        return Run(PromiseBase(promise), link);
    // Only the first link registers the core; later ones find the list filled.
    if (promise.core->Links.empty() && Process::Exists())
        Process::Get<WaitingPromises>().Add(promise.core);
    promise.core->Links.push_back(std::move(link));
}

// Takes its own handle: a step may overwrite or destroy the caller's.
void PromiseCore::Finish(PromiseBase promise, PromiseState outcome)
{
    // The state changes before any link runs, so a step that attaches to this promise again runs
    // at once and does not join the list being walked.
    promise.core->State = outcome;
    promise.core->Progress.Clear();
    for (const Link& link : std::exchange(promise.core->Links, {}))
        Run(promise, link);
}

void PromiseCore::Run(const PromiseBase& settled, const Link& link)
{
    using RunsOn = PromiseBase::RunsOn;
    const bool resolved = settled.IsResolved();
    // For a resolved promise a `Success` or `Both` link is due, for a rejected one `Failure` or
    // `Both`. A link without a step is never due.
    const bool isDue = link.Step && link.RunsOn != (resolved ? RunsOn::Failure : RunsOn::Success);
    const PromiseBase& next = link.Next;

    if (isDue && link.HeldBy.IsAlive())
    {
        try
        {
            // The step itself settles `next`, perhaps later, when it waits for another promise.
            return link.Step(settled, next);
        }
        catch (...)
        {
            // Few chains are ended with Done, and a slip in the code must not pass in silence.
            const Error thrown = std::current_exception();
            if (ErrorAs<std::logic_error>(thrown))
                Log::Exception({}, link.Origin);
            // Set before rejecting, because the links of `next` run inside `Reject` and read it.
            next.core->ThrownAt = link.Origin;
            return next.Reject(thrown);
        }
    }
    // `next` may follow several promises, as in `WhenAny`; the first outcome and its `ThrownAt`
    // must stay.
    if (!next.IsPending())
        return;
    // A value skips past a link that was not due, such as a `Catch`. If the link was due but its
    // owner is gone, the rejection below carries the empty failure of a resolved promise.
    if (resolved && !isDue)
        return next.Settle(settled.Stored());
    next.core->ThrownAt = settled.core->ThrownAt;
    next.Reject(settled.Failure());
}

Error MakeError(const std::string& message)
{
    return std::make_exception_ptr(std::runtime_error(message));
}

std::string ErrorText(const Error& error)
{
    if (const auto* exception = ErrorAs<std::exception>(error))
        return exception->what();
    return error ? "unknown exception" : "";
}

PromiseBase::PromiseBase() : core(std::make_shared<PromiseCore>()) {}

PromiseState PromiseBase::State() const
{
    return core->State;
}

const Error& PromiseBase::Failure() const
{
    return core->Failure;
}

const std::any& PromiseBase::Stored() const
{
    return core->Value;
}

const std::any& PromiseBase::StoredValue() const
{
    if (IsPending())
        throw std::logic_error("The promise has no value yet: it is pending. Wait for it to settle, or chain on it");
    if (IsRejected())
        throw std::logic_error("The promise has no value: it was rejected. " + ErrorText(Failure()));
    return core->Value;
}

void PromiseBase::Settle(std::any value) const
{
    if (!IsPending())
        return;
    core->Value = std::move(value);
    PromiseCore::Finish(*this, PromiseState::Resolved);
}

void PromiseBase::Reject(Error error) const
{
    if (!IsPending())
        return;
    core->Failure = std::move(error);
    PromiseCore::Finish(*this, PromiseState::Rejected);
}

void PromiseBase::SettleLike(const PromiseBase& source) const
{
    // A link with no step hands on either outcome, at once if `source` has settled.
    PromiseCore::Attach(source, {{}, RunsOn::Both, *this});
}

void PromiseBase::Chain(Owner owner, RunsOn runsOn, const PromiseBase& next, Step step, Log::Origin origin) const
{
    PromiseCore::Attach(*this, {std::move(owner), runsOn, next, std::move(step), origin});
}

void PromiseBase::ReportProgress(float progress) const
{
    // A listener may drop the last handle to this promise, so the core is kept alive here. The
    // loop goes by index because listeners may attach links or settle the promise, which changes
    // `Links`.
    const std::shared_ptr<PromiseCore> kept = core;
    kept->Progress.Emit(progress);
    for (std::size_t index = 0; index < kept->Links.size(); ++index)
        kept->Links[index].Next.ReportProgress(progress);
}

void PromiseBase::OnProgress(Owner owner, std::function<void(float)> listener) const
{
    if (IsPending())
        core->Progress.Add(std::move(owner), std::move(listener));
}

void PromiseBase::Done(Log::Origin origin) const
{
    const auto report = [origin](const PromiseBase& failed, const PromiseBase&) {
        // `Run` has already logged a `logic_error` thrown by a step, so logging it here would
        // repeat it.
        const bool isLogged = failed.core->ThrownAt && ErrorAs<std::logic_error>(failed.Failure());
        if (failed.Failure() && !isLogged)
            Log::Error("[Logger] Promise Exception: " + ErrorText(failed.Failure()),
                       failed.core->ThrownAt.value_or(origin));
    };
    Chain({}, RunsOn::Failure, PromiseBase(), report, origin);
}

Promise<> WhenAll(const std::vector<Promise<>>& promises)
{
    // With no promises, no handler would ever count down to zero.
    if (promises.empty())
        return Promise<>::Resolved();

    const Promise<> all;
    // The handlers share this count. A rejected promise never lowers it, so with three promises
    // and one rejection it stops at 1 and `all` is not resolved.
    const auto left = std::make_shared<std::size_t>(promises.size());
    for (const Promise<>& promise : promises)
        promise.Handle(
            [all, left] {
                if (--*left == 0)
                    all.Resolve();
            },
            [all](const Error& error) { all.Reject(error); });
    return all;
}

Promise<> WhenAny(const std::vector<Promise<>>& promises)
{
    // Later outcomes are ignored once this has settled; with an empty list it stays pending.
    const Promise<> first;
    for (const Promise<>& promise : promises)
        first.Follow(promise);
    return first;
}

Promise<> InSequence(Owner owner, std::vector<std::function<Promise<>()>> steps)
{
    Promise<> chain = Promise<>::Resolved();
    // Each `Then` gives a promise that waits for the one its step returns. After a rejection the
    // remaining steps are skipped, and the failure reaches the end of the chain.
    for (auto& step : steps)
        chain = chain.Then(owner, std::move(step));
    return chain;
}

}
