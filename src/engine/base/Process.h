#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace tillwave
{

/// Holds everything that exists once per run, one object of each type, so that a run can be torn down and
/// another started. Objects are destroyed in the reverse order of their creation. Main thread only.
class Process
{
public:
    Process();
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    static bool Exists() { return current != nullptr; }

    /// The one T, made on first use. A T without a default constructor must have been provided.
    template <class T>
    static T& Get()
    {
        if (T* existing = Find<T>())
            return *existing;
        if constexpr (std::is_default_constructible_v<T>)
            return Provide<T>(std::make_shared<T>());
        else
            ThrowMissing(typeid(T));
    }

    template <class T>
    static T* Find()
    {
        const std::size_t slot = SlotOf<T>();
        return current && slot < current->slots.size() ? static_cast<T*>(current->slots[slot]) : nullptr;
    }

    /// Makes `object` the one T; an earlier one stays alive until the end of the run.
    template <class T>
    static T& Provide(std::type_identity_t<std::shared_ptr<T>> object)
    {
        T& provided = *object;
        Store(SlotOf<T>(), std::move(object));
        return provided;
    }

private:
    struct Entry
    {
        std::size_t Slot;
        std::shared_ptr<void> Object;
    };

    template <class T>
    static std::size_t SlotOf()
    {
        static const std::size_t slot = NextSlot();
        return slot;
    }

    static std::size_t NextSlot();
    static void Store(std::size_t slot, std::shared_ptr<void> object);
    [[noreturn]] static void ThrowMissing(const std::type_info& type);

    static inline Process* current = nullptr;
    std::vector<void*> slots;
    std::vector<Entry> entries;
};

}
