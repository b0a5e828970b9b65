/*
 * Compares the contacts of each fixed step with those of the step before, and calls the enter,
 * stay and exit hooks on the components of both objects. Contacts hold numbers instead of
 * pointers, so a collider that a hook removes is not found when a later contact with it is
 * reported. The same list of colliders tells moving figures where a circle fits between the solid
 * ones.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/Engine.h"

namespace tillwave
{
namespace
{

// Rounding can leave a sliver of overlap after a push; counting that as a touch would use up the
// rounds in PushOut.
constexpr float TOUCH_SLACK = 1e-3f;

/// How deep a circle reaches into the shape, and the way out.
float Overlap(const Footprint& shape, Vec2 center, float radius, Vec2& normal)
{
    const Vec2 offset = center - shape.Center;
    const float reach = shape.HalfSize.x + shape.HalfSize.y + shape.Radius + radius;
    // The half sides added up are never less than the distance to a corner (3 and 4 make 7, the
    // corner is at 5), so this quick test drops no real overlap. It leaves `normal` unset, which
    // is why callers use it only with a positive depth.
    return glm::dot(offset, offset) > reach * reach ? -1 : radius - shape.Distance(center, normal);
}

/// A body trips a trigger with its reach, or a flat one also by hiding its middle from view.
bool Trips(const Collider& trigger, Vec2 center, float reach, const std::optional<Footprint>& hidden)
{
    const Footprint& zone = trigger.WorldFootprint();
    Vec2 normal;
    return Overlap(zone, center, reach, normal) > 0 ||
           (trigger.IsFlat() && hidden && hidden->Distance(zone.Center, normal) <= 0);
}

}

PhysicsWorld::PhysicsWorld()
{
    Engine::On(Phase::FixedTriggers).Add(life, [this] { Step(); });
}

void PhysicsWorld::Add(Collider& collider)
{
    // Numbers only grow, so appending keeps the list sorted for the binary search in Numbered.
    colliders.push_back({nextNumber++, &collider});
}

void PhysicsWorld::Remove(Collider& collider)
{
    std::erase_if(colliders, [&](const Entry& entry) { return entry.Shape == &collider; });
}

bool PhysicsWorld::IsBlocked(Vec2 point, float radius) const
{
    return std::ranges::any_of(colliders, [&](const Entry& entry) {
        Vec2 normal;
        return entry.Shape->IsSolid() && Overlap(entry.Shape->WorldFootprint(), point, radius, normal) > TOUCH_SLACK;
    });
}

// Pushes by the depth along the way out, which keeps any movement along a wall: a circle of radius
// 0.3 with its middle 0.1 from a wall moves out by 0.2. One push can lead into another collider,
// hence the rounds.
Vec2 PhysicsWorld::PushOut(Vec2 point, float radius) const
{
    constexpr int ROUNDS = 8;
    Vec2 pushed = point;
    for (int round = 0; round < ROUNDS; ++round)
    {
        bool touches = false;
        for (const Entry& entry : colliders)
        {
            Vec2 normal;
            const float depth =
                entry.Shape->IsSolid() ? Overlap(entry.Shape->WorldFootprint(), pushed, radius, normal) : 0;
            if (depth <= TOUCH_SLACK)
                continue;
            pushed += normal * depth;
            touches = true;
        }
        if (!touches)
            return pushed;
    }

    // Wedged between several: look further and further around for room.
    constexpr int DIRECTIONS = 16;
    // Rings around the original point, at 0.02, 0.026 and so on, so that a nearer ring wins over a
    // further one. When no spot is free the point comes back unchanged.
    for (float distance = 0.02f; distance < 8; distance *= 1.3f)
    {
        for (int direction = 0; direction < DIRECTIONS; ++direction)
        {
            const float angle = 2 * PI * static_cast<float>(direction) / DIRECTIONS;
            if (const Vec2 room = point + Vec2(std::sin(angle), -std::cos(angle)) * distance; !IsBlocked(room, radius))
                return room;
        }
    }
    return point;
}

bool PhysicsWorld::Touches(const Collider& trigger, const Collider& body)
{
    return Trips(trigger, body.WorldFootprint().Center, body.Reach(), body.Hidden());
}

std::vector<PhysicsWorld::Contact> PhysicsWorld::FindContacts() const
{
    struct Body
    {
        std::uint64_t Number;
        Vec2 Center;
        float Reach;
        std::optional<Footprint> Hidden;
    };
    // Reach and hidden floor are worked out once per body here, not again for each trigger.
    std::vector<Body> bodies;
    for (const auto& [number, collider] : colliders)
        if (collider->body)
            bodies.push_back({number, collider->WorldFootprint().Center, collider->Reach(), collider->Hidden()});

    std::vector<Contact> found;
    for (const auto& [number, collider] : colliders)
    {
        if (!collider->trigger)
            continue;
        // Both loops run in order of number, so the contacts come out sorted by trigger and then
        // body, as Step needs. A collider that is both does not meet itself.
        for (const Body& body : bodies)
            if (body.Number != number && Trips(*collider, body.Center, body.Reach, body.Hidden))
                found.push_back({number, body.Number});
    }
    return found;
}

void PhysicsWorld::Step()
{
    // If (1, 4) and (2, 4) become (2, 4) and (3, 4), trigger 1 gets its exit first, then 2 a stay
    // and 3 an enter.
    const std::vector<Contact> before = std::exchange(contacts, FindContacts());
    for (const Contact contact : before)
        if (!std::ranges::binary_search(contacts, contact))
            Report(contact, &Component::OnTriggerExit, "OnTriggerExit");
    for (const Contact contact : contacts)
    {
        if (std::ranges::binary_search(before, contact))
            Report(contact, &Component::OnTriggerStay, "OnTriggerStay");
        else
            Report(contact, &Component::OnTriggerEnter, "OnTriggerEnter");
    }
}

Collider* PhysicsWorld::Numbered(std::uint64_t number) const
{
    // The lower bound is the next higher number when this one is gone, so the number itself has to
    // be compared.
    const auto entry = std::ranges::lower_bound(colliders, number, {}, &Entry::Number);
    return entry != colliders.end() && entry->Number == number ? entry->Shape : nullptr;
}

void PhysicsWorld::Report(Contact contact, void (Component::*hook)(Object&), const char* hookName) const
{
    const Collider* trigger = Numbered(contact.Trigger);
    const Collider* body = Numbered(contact.Body);
    if (!trigger || !body || &trigger->GetObject() == &body->GetObject())
        return;

    const auto tell = [&](Object& self, Object& other) {
        // By index, with the size read anew each time, because a hook may change the list of
        // components. It stops once the other object is no longer alive.
        for (std::size_t index = 0; index < self.Components().size() && other.IsAlive(); ++index)
            if (Component& component = *self.Components()[index]; !component.dismantled)
                component.Call(hookName, [&] { (component.*hook)(other); });
    };
    tell(trigger->GetObject(), body->GetObject());
    tell(body->GetObject(), trigger->GetObject());
}

}
