#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace tillwave
{

/// What a callback can belong to and a `Ref` can point at. Scene objects and components are lifetimes; a plain class
/// derives from one, or holds one for work that it may want to call off.
class Lifetime
{
public:
    Lifetime() = default;
    ~Lifetime() { EndLifetime(); }

    // A copy is another thing, with a life of its own.
    Lifetime(const Lifetime&) {}
    Lifetime& operator=(const Lifetime&) { return *this; }

    bool IsAlive() const { return *alive; }

    /// None of the callbacks that belong to this runs again.
    void EndLifetime() { *alive = false; }

    /// Calls off the callbacks so far, and takes new ones.
    void RenewLifetime()
    {
        EndLifetime();
        alive = std::make_shared<bool>(true);
    }

private:
    friend class Owner;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

template <class T>
class Ref;

/// Whom a callback belongs to: pass `this`, a lifetime or a `Ref`. `Owner()` is nobody, who never dies.
class Owner
{
public:
    Owner() = default;
    Owner(const Lifetime& lifetime) : alive(lifetime.alive) {}
    Owner(const Lifetime* lifetime) : alive(lifetime->alive) {}

    /// An empty reference is an owner that is gone.
    template <class T>
    Owner(const Ref<T>& ref) : Owner(ref.target ? ref.owner : Gone())
    {
    }

    bool IsAlive() const { return !alive || *alive; }

    /// `action` as a callback that does nothing once this owner is gone.
    template <class Action>
    auto Bind(Action action) const
    {
        return [owner = *this, action = std::move(action)](auto&&... arguments) {
            if (owner.IsAlive())
                action(std::forward<decltype(arguments)>(arguments)...);
        };
    }

    bool operator==(const Owner&) const = default;

private:
    static Owner Gone() { return Lifetime(); }

    std::shared_ptr<const bool> alive;
};

[[noreturn]] void ThrowDeadReference(bool wasSet);

/// Points at something that others own. It tests false once the target is gone, still compares equal to other
/// references to that target, and throws when used. T may be an interface that the target implements.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    template <class U>
        requires std::convertible_to<U*, T*> Ref(U* pointer) : target(pointer)
        {
            if (!pointer)
                return;
            if constexpr (std::derived_from<U, Lifetime>)
                owner = static_cast<const Lifetime&>(*pointer);
            else
                owner = dynamic_cast<const Lifetime&>(*pointer);
        }

        template <class U>
            requires std::convertible_to<U*, T*> Ref(U& object) : Ref(&object) {}

            template <class U>
                requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : target(other.Get()), owner(other.owner)
                {
                }

                /// Null once the target is gone.
                T* Get() const
                {
                    return owner.IsAlive() ? target : nullptr;
                }

                explicit operator bool() const
                {
                    return Get() != nullptr;
                }

                T* operator->() const
                {
                    T* live = Get();
                    if (!live)
                        ThrowDeadReference(target != nullptr);
                    return live;
                }

                T& operator*() const
                {
                    return *operator->();
                }

                /// Empty when the target is not a U.
                template <class U>
                Ref<U> As() const
                {
                    return dynamic_cast<U*>(Get());
                }

                template <class U>
                bool operator==(const Ref<U>& other) const
                {
                    return owner == other.owner;
                }

                /// `ref == nullptr` is `!ref`.
                bool operator==(const T* pointer) const
                {
                    return Get() == pointer;
                }

            private:
                template <class>
                friend class Ref;
                friend class Owner;

                T* target = nullptr;
                Owner owner;
};

template <class T>
Ref(T*) -> Ref<T>;

template <std::derived_from<Lifetime> T>
Ref(T&) -> Ref<T>;

}
