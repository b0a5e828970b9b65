#pragma once

#include "engine/scene/Component.h"

namespace tillwave
{

class NavMesh;

/// Walks its object to a destination over the navigation mesh, without turning it. Walkers give way to each other,
/// but never at the price of arriving: they pass through those who stand, and through anyone on the last steps.
class NavAgent : public Component
{
public:
    static void Describe(Fields<NavAgent>& fields)
    {
        fields.Add("speed", &NavAgent::speed);
        fields.Add("acceleration", &NavAgent::acceleration);
        fields.Add("radius", &NavAgent::radius);
        fields.Add("stoppingDistance", &NavAgent::stoppingDistance);
    }

    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    float StoppingDistance() const { return stoppingDistance; }
    void SetStoppingDistance(float value) { stoppingDistance = value; }

    /// The path is pending until the agents' step of this frame. It leads as near to `point` as the mesh allows.
    void SetDestination(Vec3 point);
    Vec3 Destination() const { return destination; }

    bool IsPathPending() const { return state == State::Pending; }
    bool HasPath() const { return state == State::Walking || state == State::Arriving; }

    /// On arrival the path is cleared, and these two are exactly zero.
    float RemainingDistance() const { return remainingDistance; }
    Vec3 Velocity() const { return velocity; }

    void ResetPath();

    /// Puts the object there at once and drops its path.
    void Warp(Vec3 point);

private:
    friend class NavCrowd;

    enum class State
    {
        Standing,
        Pending,
        Walking,
        Arriving
    };

    void OnDisabled() override;

    float speed = 2;
    float acceleration = 16;
    float radius = 0.22f;
    float stoppingDistance = 0;

    State state = State::Standing;
    Vec3 destination{0};
    Vec3 velocity{0};
    float remainingDistance = 0;
    Ref<NavMesh> mesh;
};

}
