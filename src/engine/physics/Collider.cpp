/*
 * Projects colliders onto the floor plane, as footprints in world x and z that contacts are tested
 * against. A footprint is measured on demand and kept until the object's pose version changes or a
 * setter changes the shape. Enabling adds a collider to PhysicsWorld and disabling removes it. A
 * character controller splits its displacement into short steps, each corrected by
 * PhysicsWorld::PushOut.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace tillwave
{
namespace
{

const RegisterComponents<BoxCollider, SphereCollider, CharacterController> registered;

Vec2 OnFloor(Vec3 point)
{
    return {point.x, point.z};
}

float WidestScale(const Mat4& pose)
{
    return std::max(glm::length(Vec3(pose[0])), glm::length(Vec3(pose[2])));
}

}

// Works in the rectangle's own axes and takes Radius off at the end. With HalfSize (2, 1) and no
// radius, local (3, 0) gives 1, and (1.5, 0) gives -0.5 with the way out along AxisX.
float Footprint::Distance(Vec2 point, Vec2& normal) const
{
    const Vec2 axisZ(-AxisX.y, AxisX.x);
    const Vec2 local(glm::dot(point - Center, AxisX), glm::dot(point - Center, axisZ));
    const Vec2 beyond = glm::abs(local) - HalfSize;
    const Vec2 outside = glm::max(beyond, 0.0f);
    const float gap = glm::length(outside);

    // Inside there is no gap to divide by, so the nearest side gives the way out; even the middle
    // of a circle gets a unit normal.
    const Vec2 way = gap > 0 ? outside / gap : (beyond.x > beyond.y ? Vec2(1, 0) : Vec2(0, 1));
    normal = AxisX * std::copysign(way.x, local.x) + axisZ * std::copysign(way.y, local.y);
    return (gap > 0 ? gap : std::max(beyond.x, beyond.y)) - Radius;
}

void Collider::SetCenter(Vec3 value)
{
    center = value;
    Reshaped();
}

void Collider::SetTrigger(bool value)
{
    trigger = value;
}

const Footprint& Collider::WorldFootprint() const
{
    // Reshaped() empties measuredAt, which then equals no version, so a changed shape is measured
    // again under an unchanged pose.
    if (const std::uint32_t version = GetObject().PoseVersion(); std::exchange(measuredAt, version) != version)
        footprint = Measure();
    return footprint;
}

float Collider::Reach() const
{
    const Footprint& shape = WorldFootprint();
    return shape.Radius + std::min(shape.HalfSize.x, shape.HalfSize.y);
}

void Collider::OnEnabled()
{
    PhysicsWorld::Get().Add(*this);
}

void Collider::OnDisabled()
{
    PhysicsWorld::Get().Remove(*this);
}

void BoxCollider::SetSize(Vec3 value)
{
    size = value;
    Reshaped();
}

Footprint BoxCollider::Measure() const
{
    const Mat4& pose = GetObject().WorldMatrix();
    const Vec2 sideways = Normalized(OnFloor(pose[0]));
    const Vec2 axisX = sideways == Vec2(0) ? Vec2(1, 0) : sideways;
    // Half the width of the box's shadow along the axis. The Y column counts too, as a tilted box
    // covers more floor.
    const auto extentAlong = [&](Vec2 axis) {
        const Vec3 reach(glm::dot(OnFloor(pose[0]), axis), glm::dot(OnFloor(pose[1]), axis),
                         glm::dot(OnFloor(pose[2]), axis));
        return glm::dot(glm::abs(reach), glm::abs(size)) / 2;
    };
    return {OnFloor(GetObject().ToWorld(Center())), axisX, {extentAlong(axisX), extentAlong({-axisX.y, axisX.x})}};
}

void SphereCollider::SetRadius(float value)
{
    radius = value;
    Reshaped();
}

bool SphereCollider::IsHitBy(Vec3 origin, Vec3 direction) const
{
    const Vec3 toCenter = GetObject().ToWorld(Center()) - origin;
    // Clamped so that a sphere behind the origin is hit only when the origin lies within it.
    const float along = std::max(glm::dot(toCenter, direction), 0.0f);
    return glm::distance(direction * along, toCenter) <= WorldFootprint().Radius;
}

Footprint SphereCollider::Measure() const
{
    return {.Center = OnFloor(GetObject().ToWorld(Center())),
            .Radius = radius * WidestScale(GetObject().WorldMatrix())};
}

float CharacterController::Reach() const
{
    return std::max(SphereCollider::Reach(), reach * WidestScale(GetObject().WorldMatrix()));
}

std::optional<Footprint> CharacterController::Hidden() const
{
    const Ref<Camera> camera = Camera::Main();
    if (height <= 0 || !camera)
        return std::nullopt;

    const Footprint& feet = WorldFootprint();
    const Vec3 base = GetObject().ToWorld(Center());
    const Vec3 top = base + UP * height * glm::length(Vec3(GetObject().WorldMatrix()[1]));
    const Vec3 sight = camera->Orthographic ? camera->GetObject().Forward() : top - camera->Position();
    // A level or rising line of sight never comes down to the floor, and a level one would divide
    // by zero below.
    if (sight.y >= 0)
        return std::nullopt;
    const Vec2 from = feet.Center, to = OnFloor(top + sight * ((top.y - base.y) / -sight.y));
    const float length = glm::distance(from, to);
    return Footprint{.Center = (from + to) / 2.0f,
                     .AxisX = length > 0 ? (to - from) / length : Vec2(1, 0),
                     .HalfSize = {length / 2, 0},
                     .Radius = feet.Radius};
}

void CharacterController::Move(Vec3 displacement)
{
    // In steps shorter than itself, so that no wall is thin enough to jump.
    const Footprint start = WorldFootprint();
    const Vec2 way = OnFloor(displacement);
    // With a radius of 0.3 a step stays under 0.15, so a way of 0.5 takes 4 steps of 0.125. No way
    // at all still takes one, which is what frees a figure that stands still.
    const int steps = 1 + static_cast<int>(glm::length(way) / std::max(start.Radius / 2, 0.05f));

    Vec2 place = start.Center;
    for (int step = 0; step < steps; ++step)
        place = PhysicsWorld::Get().PushOut(place + way / static_cast<float>(steps), start.Radius);
    // Only the shift is added, since the footprint's middle may lie off the object's position.
    GetObject().SetPosition(Position() + Vec3(place.x - start.Center.x, 0, place.y - start.Center.y));
}

}
