/*
 * Delivers events to the listeners of their exact class, either at once through TriggerEvent or
 * from a queue that OnUpdate drains. Removing an owner's listeners only marks the entries as
 * disposed; ListenersOf sweeps out inactive ones the next time that class is looked up.
 */
#include "foundation/EventController.h"

#include "engine/Engine.h"
#include "engine/base/Time.h"
#include "foundation/Collections.h"

#include <algorithm>

namespace tillwave
{

void EventController::OnCreated()
{
    Engine::Get().Quitting.Add(this, [this] {
        RemoveAll();
        queue.clear();
    });
}

EventController::Entries& EventController::ListenersOf(std::type_index type)
{
    // A class not seen before gets an empty list here.
    Entries& entries = listeners[type];
    std::erase_if(entries, [](const std::shared_ptr<Entry>& entry) { return !entry->IsActive(); });
    return entries;
}

Subscription EventController::Add(std::type_index type, Entry entry)
{
    Entries& entries = ListenersOf(type);
    // Handlers are compared by type, and each lambda expression has its own. On a match the new
    // entry is discarded and the subscription refers to the first one.
    const auto same = std::ranges::find_if(entries, [&](const std::shared_ptr<Entry>& other) {
        return other->HeldBy == entry.HeldBy && other->Handler == entry.Handler;
    });
    return Subscription(same != entries.end() ? *same
                                              : entries.emplace_back(std::make_shared<Entry>(std::move(entry))));
}

void EventController::Remove(std::type_index type, const Owner& owner)
{
    if (const Ref<EventController> bus = Instance())
        for (const std::shared_ptr<Entry>& entry : bus->ListenersOf(type))
            entry->Disposed |= entry->HeldBy == owner;
}

bool EventController::Has(std::type_index type, const Owner& owner)
{
    const Ref<EventController> bus = Instance();
    return bus && std::ranges::count(bus->ListenersOf(type), owner, &Entry::HeldBy) > 0;
}

void EventController::RemoveAll()
{
    if (const Ref<EventController> bus = Instance())
        bus->listeners.clear();
}

void EventController::TriggerEvent(const Event& event)
{
    const Ref<EventController> bus = Instance();
    if (!bus)
        return;

    // Handlers may add listeners and so change the list; those added now hear only later events.
    const Entries snapshot = bus->ListenersOf(typeid(event));
    if (snapshot.empty() && bus->LogNoListeners)
        Log::Warning("Event: " + Strings::TypeName(typeid(event)) + " has no listeners");
    for (const std::shared_ptr<Entry>& entry : snapshot)
    {
        if (!entry->IsActive())
            continue;
        // This is set before the call, so a one-time handler that triggers the same event is not
        // called again.
        entry->Disposed = entry->Once;
        entry->Call(event);
    }
}

bool EventController::QueueEvent(std::shared_ptr<const Event> event)
{
    const Event& queued = *event;
    if (!ListenersOf(typeid(queued)).empty())
    {
        queue.push_back(std::move(event));
        return true;
    }
    if (LogNoListeners)
        Log::Warning("EventManager: QueueEvent failed due to no listeners for event: " +
                     Strings::TypeName(typeid(queued)));
    return false;
}

void EventController::OnUpdate()
{
    // With a limit of 0.05 and frames of 0.02, `spent` goes 0, 0.02, 0.04, so three events are
    // delivered and 0.06 stops the loop. The rest wait for the next update. Without the limit,
    // events queued by handlers are delivered in this same loop.
    for (float spent = 0; !queue.empty() && (!LimitQueueProcesing || spent <= QueueProcessTime); spent += Time::Delta())
        TriggerEvent(*Utils::Shift(queue));
}

}
