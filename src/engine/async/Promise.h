#pragma once

#include "engine/async/Lifetime.h"
#include "engine/base/Log.h"

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tillwave
{

/// Why a promise was rejected; may be empty.
using Error = std::exception_ptr;

Error MakeError(const std::string& message);

/// The exception's message; empty for no error.
std::string ErrorText(const Error& error);

/// The exception if it is an E, else null; valid as long as `error` is.
template <class E>
const E* ErrorAs(const Error& error)
{
    try
    {
        if (error)
            std::rethrow_exception(error);
    }
    catch (const E& exception)
    {
        return &exception;
    }
    catch (...)
    {
    }
    return nullptr;
}

enum class PromiseState
{
    Pending,
    Rejected,
    Resolved
};

template <class T = void>
class Promise;

/// The part of `Promise` that does not depend on the value's type.
class PromiseBase
{
public:
    PromiseBase();

    PromiseState State() const;
    bool IsPending() const { return State() == PromiseState::Pending; }
    bool IsResolved() const { return State() == PromiseState::Resolved; }
    bool IsRejected() const { return State() == PromiseState::Rejected; }
    const Error& Failure() const;

    /// Only the first settling counts.
    void Reject(Error error = nullptr) const;

    /// Tells this promise and the chain below it how far the work is, from 0 to 1.
    void ReportProgress(float progress) const;
    void OnProgress(Owner owner, std::function<void(float)> listener) const;

    /// Ends a chain: an error that reaches this point is logged. A rejection without an error is not.
    void Done(Log::Origin origin = Log::Origin::current()) const;

    bool operator==(const PromiseBase&) const = default;

protected:
    /// Settles `next` from the settled promise.
    using Step = std::function<void(const PromiseBase& settled, const PromiseBase& next)>;

    enum class RunsOn
    {
        Success,
        Failure,
        Both
    };

    void Chain(Owner owner, RunsOn runsOn, const PromiseBase& next, Step step, Log::Origin origin) const;
    void Settle(std::any value) const;
    void SettleLike(const PromiseBase& source) const;
    const std::any& Stored() const;
    /// The value, or a `std::logic_error` that says why there is none.
    const std::any& StoredValue() const;

private:
    template <class>
    friend class Promise;
    friend struct PromiseCore;

    std::shared_ptr<struct PromiseCore> core;
};

template <class Result>
struct PromiseFor
{
    using Type = Promise<Result>;
};

template <class T>
struct PromiseFor<Promise<T>>
{
    using Type = Promise<T>;
};

/// A result that comes later. Copies share one state, and a new promise is pending.
///
/// Steps run at once when the promise settles, or when they are attached to a settled one, in the order attached.
/// A step takes the value (or the `Error`) or nothing, and returns a value, a promise to wait for, or nothing; a throw
/// rejects the chain. When a step's owner is gone the step is skipped: after a `Then` the chain goes on rejected
/// without an error, so that a later ownerless `Catch` or `Finally` still runs.
template <class T>
class Promise : public PromiseBase
{
public:
    using Origin = Log::Origin;
    using Argument = std::conditional_t<std::is_void_v<T>, std::nullptr_t, T>;

    static Promise Resolved() requires std::is_void_v<T> { return Made({}); }
    static Promise Resolved(Argument value) requires(!std::is_void_v<T>) { return Made(std::move(value)); }

    static Promise Rejected(Error error = nullptr)
    {
        Promise promise;
        promise.Reject(std::move(error));
        return promise;
    }

    /// Only the first settling counts.
    void Resolve() const requires std::is_void_v<T> { Settle({}); }
    void Resolve(Argument value) const requires(!std::is_void_v<T>) { Settle(std::move(value)); }

    /// Settles this promise the way `source` settles.
    void Follow(const Promise& source) const { SettleLike(source); }

    /// Throws `std::logic_error`, saying why, unless the promise is resolved.
    const Argument& Value() const requires(!std::is_void_v<T>) { return std::any_cast<const T&>(StoredValue()); }

    /// The same outcome, for those who do not want the value.
    Promise<> IgnoreValue() const
    {
        Promise<> plain;
        plain.SettleLike(*this);
        return plain;
    }

    template <class OnValue>
    auto Then(Owner owner, OnValue step, Origin origin = Origin::current()) const
    {
        typename PromiseFor<decltype(WithValue(step, *this))>::Type next;
        Chain(
            std::move(owner), RunsOn::Success, next,
            [step = std::move(step)](const PromiseBase& settled, const PromiseBase& result) mutable {
                Pass(result, [&] { return WithValue(step, settled); });
            },
            origin);
        return next;
    }

    /// Recovers from a rejection. When the handler gives no value, neither does the promise returned.
    template <class OnError>
    auto Catch(Owner owner, OnError handler, Origin origin = Origin::current()) const
    {
        typename PromiseFor<decltype(WithError(handler, *this))>::Type next;
        static_assert(std::is_same_v<decltype(next), Promise> || std::is_same_v<decltype(next), Promise<>>);
        Chain(
            std::move(owner), RunsOn::Failure, next,
            [handler = std::move(handler)](const PromiseBase& settled, const PromiseBase& result) mutable {
                Pass(result, [&] { return WithError(handler, settled); });
            },
            origin);
        return next;
    }

    /// Runs exactly one of the two; unlike `Then(...).Catch(...)`, a failure of the first does not reach the second.
    template <class OnValue, class OnError>
    Promise<> Handle(Owner owner, OnValue step, OnError handler, Origin origin = Origin::current()) const
    {
        Promise<> next;
        Chain(
            std::move(owner), RunsOn::Both, next,
            [step = std::move(step), handler = std::move(handler)](const PromiseBase& settled,
                                                                   const PromiseBase& result) mutable {
                if (settled.IsResolved())
                    Pass(result, [&] { return WithValue(step, settled); });
                else
                    Pass(result, [&] { return WithError(handler, settled); });
            },
            origin);
        return next;
    }

    /// Runs on either outcome and passes that outcome on.
    Promise Finally(Owner owner, std::function<void()> action, Origin origin = Origin::current()) const
    {
        Promise next;
        Chain(
            {}, RunsOn::Both, next,
            [owner = std::move(owner), action = std::move(action)](const PromiseBase& settled,
                                                                   const PromiseBase& result) {
                if (owner.IsAlive())
                    action();
                result.SettleLike(settled);
            },
            origin);
        return next;
    }

    template <class OnValue>
    auto Then(OnValue step, Origin origin = Origin::current()) const
    {
        return Then(Owner(), std::move(step), origin);
    }

    template <class OnError>
    auto Catch(OnError handler, Origin origin = Origin::current()) const
    {
        return Catch(Owner(), std::move(handler), origin);
    }

    template <class OnValue, class OnError>
    Promise<> Handle(OnValue step, OnError handler, Origin origin = Origin::current()) const
    {
        return Handle(Owner(), std::move(step), std::move(handler), origin);
    }

    Promise Finally(std::function<void()> action, Origin origin = Origin::current()) const
    {
        return Finally(Owner(), std::move(action), origin);
    }

private:
    static Promise Made(std::any value)
    {
        Promise promise;
        promise.Settle(std::move(value));
        return promise;
    }

    template <class Call>
    static auto WithValue(Call& call, const PromiseBase& settled)
    {
        if constexpr (std::is_invocable_v<Call&>)
            return call();
        else
            return call(std::any_cast<const Argument&>(settled.Stored()));
    }

    template <class Call>
    static auto WithError(Call& call, const PromiseBase& settled)
    {
        if constexpr (std::is_invocable_v<Call&>)
            return call();
        else
            return call(settled.Failure());
    }

    template <class Call>
    static void Pass(const PromiseBase& next, Call call)
    {
        if constexpr (std::is_void_v<decltype(call())>)
        {
            call();
            next.Settle({});
        }
        else if constexpr (std::is_base_of_v<PromiseBase, decltype(call())>)
            next.SettleLike(call());
        else
            next.Settle(call());
    }
};

/// Resolves when all have; rejects with the first that does.
Promise<> WhenAll(const std::vector<Promise<>>& promises);

/// Settles like the first that does.
Promise<> WhenAny(const std::vector<Promise<>>& promises);

/// Starts each step when the one before has resolved.
Promise<> InSequence(Owner owner, std::vector<std::function<Promise<>()>> steps);

}
