#pragma once

#include "engine/async/Signal.h"
#include "foundation/GameEvents.h"
#include "foundation/Singleton.h"

#include <deque>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace tillwave
{

/// The bus for game events that have no single owner to call. Listeners of an event's exact class are called in the
/// order they were added; one that throws ends that delivery.
class EventController final : public Singleton<EventController>
{
public:
    /// The handler takes the event or nothing. Adding the same lambda for the same owner again changes nothing.
    template <std::derived_from<Event> T, class Handler>
    static Subscription AddListener(Owner owner, Handler handler)
    {
        return Create().Add(typeid(T), Wrap<T>(std::move(owner), std::move(handler), false));
    }

    template <std::derived_from<Event> T, class Handler>
    static Subscription AddListenerOnce(Owner owner, Handler handler)
    {
        return Create().Add(typeid(T), Wrap<T>(std::move(owner), std::move(handler), true));
    }

    /// Removes the owner's listeners of T.
    template <std::derived_from<Event> T>
    static void RemoveListener(const Owner& owner)
    {
        Remove(typeid(T), owner);
    }

    template <std::derived_from<Event> T>
    static bool HasListener(const Owner& owner)
    {
        return Has(typeid(T), owner);
    }

    static void TriggerEvent(const Event& event);
    static void RemoveAll();

    /// Delivers the event in the next update; false, and dropped, when nobody listens.
    bool QueueEvent(std::shared_ptr<const Event> event);

    bool LogNoListeners = false;

    /// When set, each queued event that is delivered counts as one frame's length against `QueueProcessTime`.
    bool LimitQueueProcesing = false;
    float QueueProcessTime = 0;

private:
    struct Entry : Listener
    {
        std::type_index Handler;
        std::function<void(const Event&)> Call;
        bool Once;
    };

    using Entries = std::vector<std::shared_ptr<Entry>>;

    template <class T, class Handler>
    static Entry Wrap(Owner owner, Handler handler, bool once)
    {
        auto call = [handler = std::move(handler)]([[maybe_unused]] const Event& event) {
            if constexpr (std::is_invocable_v<const Handler&>)
                handler();
            else
                handler(static_cast<const T&>(event));
        };
        return {{std::move(owner)}, typeid(Handler), std::move(call), once};
    }

    static void Remove(std::type_index type, const Owner& owner);
    static bool Has(std::type_index type, const Owner& owner);

    void OnCreated() override;
    void OnUpdate() override;

    Subscription Add(std::type_index type, Entry entry);
    Entries& ListenersOf(std::type_index type);

    std::map<std::type_index, Entries> listeners;
    std::deque<std::shared_ptr<const Event>> queue;
};

}
