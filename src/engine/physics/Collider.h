#pragma once

#include "engine/scene/Component.h"

#include <optional>

namespace tillwave
{

/// A shape seen from above: a turned rectangle with rounded corners, which covers both boxes and circles.
struct Footprint
{
    Vec2 Center{0};
    Vec2 AxisX{1, 0};
    Vec2 HalfSize{0};
    float Radius = 0;

    /// How far `point` is outside the shape; negative inside. `normal` is the way out.
    float Distance(Vec2 point, Vec2& normal) const;
};

/// The shape of an object on the floor; height plays no part in contacts.
///
/// A collider is solid, a trigger or a body. Solid ones stop the character controller and are cut out of the navigation
/// mesh. Bodies stop nobody and trip triggers. Disabling or destroying either side ends a contact without an exit, and
/// enabling it again is a new enter.
class Collider : public Component
{
public:
    static void Describe(Fields<Collider>& fields)
    {
        fields.Add("center", &Collider::center);
        fields.Add("trigger", &Collider::trigger);
        fields.Add("flat", &Collider::flat);
        fields.Add("body", &Collider::body);
        fields.Add("stopsBots", &Collider::stopsBots);
    }

    Vec3 Center() const { return center; }
    void SetCenter(Vec3 value);

    bool IsTrigger() const { return trigger; }
    void SetTrigger(bool value);
    bool IsSolid() const { return !trigger && !body; }

    /// For a trigger drawn flat on the floor, such as a pad: a body is on it once the camera sees it over its middle.
    bool IsFlat() const { return flat; }

    /// False for a barrier that is only there for the player, such as a door.
    bool StopsBots() const { return stopsBots && IsSolid(); }

    const Footprint& WorldFootprint() const;

protected:
    explicit Collider(bool isBody = false) : body(isBody) {}

    void OnEnabled() override;
    void OnDisabled() override;

    virtual Footprint Measure() const = 0;
    void Reshaped() { measuredAt.reset(); }

    /// How far from the middle of a body a trigger feels it.
    virtual float Reach() const;

    /// What of the floor a body hides from the main camera, where a flat trigger also feels it at its middle.
    virtual std::optional<Footprint> Hidden() const { return std::nullopt; }

private:
    friend class PhysicsWorld;

    Vec3 center{0};
    bool trigger = false;
    bool flat = false;
    bool body;
    bool stopsBots = true;
    mutable Footprint footprint;
    mutable std::optional<std::uint32_t> measuredAt;
};

class BoxCollider : public Collider
{
public:
    static void Describe(Fields<BoxCollider>& fields)
    {
        fields.Inherit<Collider>();
        fields.Add("size", &BoxCollider::size);
    }

    Vec3 Size() const { return size; }
    void SetSize(Vec3 value);

    /// The size of the upright box around it in the world.

private:
    Footprint Measure() const override;

    Vec3 size{1};
};

/// A bot carries one with "body": true.
class SphereCollider : public Collider
{
public:
    using Collider::Collider;

    static void Describe(Fields<SphereCollider>& fields)
    {
        fields.Inherit<Collider>();
        fields.Add("radius", &SphereCollider::radius);
    }

    float Radius() const { return radius; }
    void SetRadius(float value);

    /// Whether the ray meets the sphere; `direction` is a unit vector.
    bool IsHitBy(Vec3 origin, Vec3 direction) const;

private:
    Footprint Measure() const override;

    float radius = 0.3f;
};

/// The body of a figure that is steered directly.
class CharacterController : public SphereCollider
{
public:
    CharacterController() : SphereCollider(true) {}

    static void Describe(Fields<CharacterController>& fields)
    {
        fields.Inherit<SphereCollider>();
        fields.Add("reach", &CharacterController::reach);
        fields.Add("height", &CharacterController::height);
    }

    /// Moves along the floor, sliding along what is solid and stepping out of what has appeared around it.
    void Move(Vec3 displacement);

private:
    float Reach() const override;

    /// Behind it, as the camera looks, as far as the line of sight past its top meets the floor.
    std::optional<Footprint> Hidden() const override;

    /// How far from its middle it trips triggers, such as the ring drawn around it; its radius when that is more.
    float reach = 0;

    /// Of the figure drawn over it, which hides the floor behind it from the camera: a player seen over the middle of a
    /// flat trigger is on it, though their feet are still short of it. None when 0.
    float height = 0;
};

}
