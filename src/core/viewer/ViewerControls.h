#pragma once

#include "engine/scene/Component.h"

#include <vector>

/// How the model viewer's model is turned and looked at.
namespace tillwave
{

class Camera;
class SphereCollider;

/// Spins its object when the sphere collider beside it is dragged, and lets it spin on.
class Trackball final : public Component
{
public:
    static void Describe(Fields<Trackball>& fields);

private:
    void OnCreated() override;
    void OnUpdate() override;

    bool IsPointerOnSphere() const;
    float RadiusAt(float distance) const;

    float torqueForce = 5;
    float inertia = 0.004f;

    /// The share of its spin that it loses in a second when let go.
    float angularDrag = 0.05f;

    /// Points of camera distance and the sphere's radius there, by rising distance.
    std::vector<Vec2> animationCurve;

    Ref<Camera> camera;
    Ref<SphereCollider> sphere;
    bool dragging = false;

    /// In radians a second, about the world's axes.
    Vec3 angularVelocity{0};
};

/// Moves the camera along its depth axis with the wheel.
class ZoomController final : public Component
{
public:
    static void Describe(Fields<ZoomController>& fields);

private:
    void OnUpdate() override;

    Ref<Object> cam;
    float scrollSensibility = 300;
    float zPos = 1.5f;
};

class RotateCube final : public Component
{
public:
    static void Describe(Fields<RotateCube>& fields);

private:
    void OnUpdate() override;

    int degreesPerSecond = 0;
};

}
