#pragma once

#include "engine/async/Promise.h"
#include "engine/async/Signal.h"

namespace tillwave
{

/// A value that views can watch.
template <class T>
class Reactive
{
public:
    using Callback = std::function<void(const T&)>;

    Reactive() = default;
    explicit Reactive(T initial) : value(std::move(initial)) {}

    const T& Value() const { return value; }

    /// Publishes the value unless it equals the current one.
    void Set(T next)
    {
        if (!(next == value))
            Force(std::move(next));
    }

    void Force(T next)
    {
        value = next;
        changed.Emit(next);
    }

    /// Calls back at once with the current value, then with each one published.
    Subscription Subscribe(Owner owner, Callback callback, Log::Origin origin = Log::Origin::current()) const
    {
        const Subscription subscription = changed.Add(std::move(owner), callback, origin);
        Log::Guard([&] { callback(T(value)); }, origin);
        return subscription;
    }

    /// Like `Subscribe`, without the first call.
    Subscription OnChange(Owner owner, Callback callback, Log::Origin origin = Log::Origin::current()) const
    {
        return changed.Add(std::move(owner), std::move(callback), origin);
    }

    /// Resolves as soon as the value passes `test`, at once if it does now.
    Promise<> When(std::function<bool(const T&)> test) const
    {
        if (test(value))
            return Promise<>::Resolved();
        const Promise<> passed;
        const auto waiting = std::make_shared<Lifetime>();
        changed.Add(*waiting, [passed, waiting, test = std::move(test)](const T& current) {
            if (!test(current))
                return;
            waiting->EndLifetime();
            passed.Resolve();
        });
        return passed;
    }

    Promise<> WhenEquals(T wanted) const
    {
        return When([wanted = std::move(wanted)](const T& current) { return current == wanted; });
    }

    /// Drops every subscription.
    void Dispose() { changed.Clear(); }

private:
    T value{};
    mutable Signal<const T&> changed;
};

}
