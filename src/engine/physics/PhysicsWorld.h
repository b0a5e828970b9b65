#pragma once

#include "engine/physics/Collider.h"

namespace tillwave
{

/// Knows the enabled colliders, and tells triggers and bodies of their contacts in each fixed step.
class PhysicsWorld
{
public:
    PhysicsWorld();

    static PhysicsWorld& Get() { return Process::Get<PhysicsWorld>(); }

    void Add(Collider& collider);
    void Remove(Collider& collider);

    /// The nearest place to `point` at which a circle touches nothing solid.
    Vec2 PushOut(Vec2 point, float radius) const;

    /// Whether a circle there would touch something solid.
    bool IsBlocked(Vec2 point, float radius) const;

    /// Whether the trigger feels the body where both are now, as the next step will.
    static bool Touches(const Collider& trigger, const Collider& body);

private:
    /// A collider gets a new number each time it is enabled, which is what makes its contacts new.
    struct Entry
    {
        std::uint64_t Number;
        Collider* Shape;
    };

    struct Contact
    {
        std::uint64_t Trigger;
        std::uint64_t Body;

        auto operator<=>(const Contact&) const = default;
    };

    void Step();
    std::vector<Contact> FindContacts() const;
    Collider* Numbered(std::uint64_t number) const;
    void Report(Contact contact, void (Component::*hook)(Object&), const char* hookName) const;

    /// Both are sorted.
    std::vector<Entry> colliders;
    std::vector<Contact> contacts;
    std::uint64_t nextNumber = 0;
    Lifetime life;
};

}
