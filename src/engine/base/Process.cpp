/*
 * Keeps the objects of one run in two lists: `slots` finds an object by its type's number, while
 * `entries` owns the objects in order of creation.
 */
#include "engine/base/Process.h"

#include "engine/base/Strings.h"

#include <atomic>
#include <stdexcept>

namespace tillwave
{

Process::Process()
{
    if (current)
        throw std::logic_error("Only one engine can run at a time");
    current = this;
}

Process::~Process()
{
    // A destructor may still ask for its own object, or bring back one that is gone.
    while (!entries.empty())
    {
        // The entry leaves the list before its object dies, since that destructor may add entries.
        // The slot is cleared afterwards, so the object can still be found meanwhile.
        Entry last = std::move(entries.back());
        entries.pop_back();
        last.Object.reset();
        slots[last.Slot] = nullptr;
    }
    current = nullptr;
}

std::size_t Process::NextSlot()
{
    static std::atomic<std::size_t> count = 0;
    return count++;
}

void Process::Store(std::size_t slot, std::shared_ptr<void> object)
{
    if (!current)
        throw std::logic_error("No engine is running");
    if (slot >= current->slots.size())
        current->slots.resize(slot + 1);
    // The raw pointer must be read before `object` is moved away.
    current->slots[slot] = object.get();
    current->entries.push_back({slot, std::move(object)});
}

void Process::ThrowMissing(const std::type_info& type)
{
    throw std::logic_error("Nobody has provided " + Strings::TypeName(type));
}

}
