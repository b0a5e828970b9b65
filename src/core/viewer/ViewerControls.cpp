/*
 * Turns the pointer and the wheel into motion of the viewer's model and camera, frame by frame.
 * Trackball keeps a spin that dragging feeds and damping drains, and sizes its sphere by the main
 * camera's distance, while ZoomController sets the depth of its camera object. RotateCube just
 * turns steadily.
 */
#include "core/viewer/ViewerControls.h"

#include "engine/base/Input.h"
#include "engine/base/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace tillwave
{
namespace
{

const RegisterComponents<Trackball, ZoomController, RotateCube> registered;

/// What one pixel of the pointer, or one notch of the wheel, counts for.
constexpr float AXIS_STEP = 0.1f;

constexpr float DRAG_DAMPING = 10;
constexpr float FARTHEST_ZOOM = 3;

}

void Trackball::Describe(Fields<Trackball>& fields)
{
    fields.Add("torqueForce", &Trackball::torqueForce);
    fields.Add("inertia", &Trackball::inertia);
    fields.Add("angularDrag", &Trackball::angularDrag);
    fields.Add("animationCurve", &Trackball::animationCurve);
}

void Trackball::OnCreated()
{
    sphere = Get<SphereCollider>();
}

void Trackball::OnUpdate()
{
    if (!camera)
        camera = Camera::Main();
    // Changes only on a press or a release, so a press that misses the sphere stays without effect
    // even if the pointer then moves onto it.
    if (Input::WentDown() || Input::WentUp())
        dragging = Input::WentDown() && IsPointerOnSphere();

    const float delta = Time::Delta();
    // At 60 frames a second a held model loses about a sixth of its spin each frame, so it stops
    // soon after the pointer does.
    angularVelocity = Lerp(angularVelocity, Vec3(0), delta * (dragging ? DRAG_DAMPING : angularDrag));
    if (dragging && !Input::WentDown())
    {
        const Vec2 moved = Input::PointerDelta() * AXIS_STEP;
        const Vec3 torque = Vec3(moved.y, -moved.x, 0) * torqueForce * delta;
        angularVelocity += torque / inertia * Time::FIXED_STEP;
    }

    // Multiplying from the left turns the object about the world's axes however it already lies.
    // Normalizing keeps rounding errors from building up.
    GetObject().SetRotation(glm::normalize(Quat(angularVelocity * delta) * GetObject().Rotation()));
    if (!animationCurve.empty())
        sphere->SetRadius(RadiusAt(-camera->GetObject().LocalPosition().z));
}

bool Trackball::IsPointerOnSphere() const
{
    const Ray ray = camera->ScreenToRay(Input::PointerPosition());
    return sphere->IsHitBy(ray.Origin, ray.Direction);
}

float Trackball::RadiusAt(float distance) const
{
    // With points (1, 0.5) and (3, 1.5), distance 2 lies halfway and gives 1. Outside the points,
    // both ends are the same point. The list must not be empty, which OnUpdate checks.
    const auto next = std::ranges::find_if(animationCurve, [&](Vec2 point) { return point.x > distance; });
    const Vec2 from = next == animationCurve.begin() ? *next : next[-1];
    const Vec2 to = next == animationCurve.end() ? from : *next;
    return Mix(from.y, to.y, InverseLerp(from.x, to.x, distance));
}

void ZoomController::Describe(Fields<ZoomController>& fields)
{
    fields.Add("cam", &ZoomController::cam);
    fields.Add("scrollSensibility", &ZoomController::scrollSensibility);
    fields.Add("zPos", &ZoomController::zPos);
}

void ZoomController::OnUpdate()
{
    const float step = Input::ScrollDelta().y * AXIS_STEP * scrollSensibility * Time::Delta();
    // At a sensibility of 300 and 60 frames a second, one notch moves the camera by 0.5, say from
    // 1.5 to 1.
    zPos = std::clamp(zPos - step, 0.0f, FARTHEST_ZOOM);
    cam->SetLocalPosition({Vec2(cam->LocalPosition()), -zPos});
}

void RotateCube::Describe(Fields<RotateCube>& fields)
{
    fields.Add("degreesPerSecond", &RotateCube::degreesPerSecond);
}

void RotateCube::OnUpdate()
{
    const Quat turn = Euler(UP * static_cast<float>(degreesPerSecond) * Time::Delta());
    GetObject().SetLocalRotation(glm::normalize(GetObject().LocalRotation() * turn));
}

}
