/*
 * Keeps listeners in shared ownership by their signal, while a `Subscription` holds a weak pointer
 * that can mark one as disposed. Disposed or ownerless listeners stay in the list, skipped, until
 * `Attach` or `Dispatch` sweeps them out.
 */
#include "engine/async/Signal.h"

#include <algorithm>
#include <stdexcept>

namespace tillwave
{

void ThrowDeadReference(bool wasSet)
{
    throw std::logic_error(wasSet ? "Something was used after it had been destroyed" : "An empty reference was used");
}

void Subscription::Dispose()
{
    if (const auto live = listener.lock())
        live->Disposed = true;
    listener.reset();
}

bool Subscription::IsActive() const
{
    const auto live = listener.lock();
    return live && live->IsActive();
}

void Subscription::Replace(Subscription next)
{
    Dispose();
    *this = std::move(next);
}

void SignalBase::Clear()
{
    // Marking matters besides emptying the list: a `Dispatch` under way works on its own copy and
    // skips the listeners marked here.
    for (const auto& listener : std::exchange(listeners, {}))
        listener->Disposed = true;
}

bool SignalBase::HasListeners() const
{
    return std::ranges::any_of(listeners, &Listener::IsActive);
}

Subscription SignalBase::Attach(std::shared_ptr<Listener> listener)
{
    // Sweeps only when the vector is full, so dead listeners make room before it has to grow.
    if (listeners.size() == listeners.capacity())
        std::erase_if(listeners, [](const auto& each) { return !each->IsActive(); });
    return Subscription(listeners.emplace_back(std::move(listener)));
}

void SignalBase::Dispatch(void (*call)(Listener&, void*), void* arguments)
{
    std::erase_if(listeners, [](const auto& each) { return !each->IsActive(); });

    // From here on `this` may be destroyed by any call.
    for (const auto& listener : std::vector(listeners))
        if (listener->IsActive())
            Log::Guard([&] { call(*listener, arguments); }, listener->Origin);
}

}
