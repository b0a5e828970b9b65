#pragma once

#include "engine/async/Lifetime.h"
#include "engine/base/Log.h"

#include <functional>
#include <memory>
#include <vector>

namespace tillwave
{

using Action = std::function<void()>;

/// A callback that somebody has asked to have called, until it is disposed or its owner is gone.
struct Listener
{
    Owner HeldBy;
    Log::Origin Origin;
    bool Disposed = false;

    bool IsActive() const { return !Disposed && HeldBy.IsAlive(); }
};

/// The handle of a listener or timer. Dropping it changes nothing: the owner's end or `Dispose` stops the calls.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<Listener> listener) : listener(std::move(listener)) {}

    void Dispose();
    bool IsActive() const;

    /// Disposes this one and becomes `next`.
    void Replace(Subscription next);

private:
    std::weak_ptr<Listener> listener;
};

/// The part of `Signal` that does not depend on the arguments.
class SignalBase
{
public:
    SignalBase() = default;
    ~SignalBase() { Clear(); }
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;

    void Clear();
    bool HasListeners() const;

protected:
    Subscription Attach(std::shared_ptr<Listener> listener);
    void Dispatch(void (*call)(Listener&, void*), void* arguments);

private:
    std::vector<std::shared_ptr<Listener>> listeners;
};

/// A multicast event. A listener may add and remove listeners, or destroy the sender, while it is called: those added
/// hear the next event, those removed are not called. An exception is logged and the other listeners still run.
template <class... Args>
class Signal : public SignalBase
{
public:
    using Callback = std::function<void(Args...)>;

    Subscription Add(Owner owner, Callback callback, Log::Origin origin = Log::Origin::current())
    {
        return Attach(std::make_shared<Entry>(Listener{std::move(owner), origin}, std::move(callback)));
    }

    Subscription Add(Callback callback, Log::Origin origin = Log::Origin::current())
    {
        return Add(Owner(), std::move(callback), origin);
    }

    void Emit(Args... arguments)
    {
        auto call = [&](Listener& listener) { static_cast<Entry&>(listener).Call(arguments...); };
        Dispatch([](Listener& listener, void* bound) { (*static_cast<decltype(call)*>(bound))(listener); }, &call);
    }

private:
    struct Entry : Listener
    {
        Callback Call;
    };
};

}
