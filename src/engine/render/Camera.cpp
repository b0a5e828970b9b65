/*
 * Converts points between the world, the viewport and the screen, and builds the matrix for
 * drawing. Both directions and the matrix take their size from HalfHeightAt, so a picked point
 * agrees with what is drawn there. Enabled cameras stand in the Stage's list in the order they
 * were enabled, and Main takes the first that is marked.
 */
#include "engine/render/Camera.h"

#include "engine/base/Screen.h"
#include "engine/render/Stage.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace tillwave
{
namespace
{

const RegisterComponents<Camera> registered;

}

std::optional<float> Ray::HitPlane(Vec3 point, Vec3 normal) const
{
    const float approach = glm::dot(Direction, normal);
    // A ray almost parallel to the plane counts as a miss, even when it lies in it.
    if (std::abs(approach) < 1e-6f)
        return std::nullopt;
    // From 10 above a floor, looking straight down, this is -10 / -1 = 10. A negative result lies
    // behind the origin.
    const float distance = glm::dot(point - Origin, normal) / approach;
    return distance < 0 ? std::nullopt : std::optional(distance);
}

void Camera::Describe(Fields<Camera>& fields)
{
    fields.Add("main", &Camera::IsMain);
    fields.Add("orthographic", &Camera::Orthographic);
    fields.Add("fieldOfView", &Camera::FieldOfView);
    fields.Add("orthographicSize", &Camera::OrthographicSize);
    fields.Add("narrowestAspect", &Camera::NarrowestAspect);
    fields.Add("near", &Camera::Near);
    fields.Add("far", &Camera::Far);
    fields.Add("background", &Camera::Background);
}

Ref<Camera> Camera::Main()
{
    const std::vector<Camera*>& cameras = Stage::Get().Cameras;
    const auto found = std::ranges::find_if(cameras, &Camera::IsMain);
    return found == cameras.end() ? nullptr : *found;
}

Mat4 Camera::WorldToClip() const
{
    // An orthographic view's half height, or the slope of a perspective one's upper edge.
    const Vec2 half(HalfHeightAt(1) * Aspect(), HalfHeightAt(1));
    // The angle is taken back from the slope, so that it includes any widening for a narrow
    // screen.
    const Mat4 projection = Orthographic ? glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, Near, Far)
                                         : glm::perspectiveLH_NO(2 * std::atan(half.y), Aspect(), Near, Far);
    // Moves the camera to the origin first, then undoes its rotation; the conjugate is the inverse
    // of a unit quaternion. The object's scale plays no part.
    return projection * glm::translate(glm::mat4_cast(glm::conjugate(GetObject().Rotation())), -Position());
}

float Camera::Aspect() const
{
    // At least one pixel each way, so a screen of size zero does not divide by zero.
    const Vec2 size = glm::max(Screen::Get().Size(), Vec2(1));
    return size.x / size.y;
}

float Camera::HalfHeightAt(float distance) const
{
    // With NarrowestAspect 1 on a screen of aspect 0.5 this is 2: a half height of 5 becomes 10,
    // and the half width stays 5.
    const float heightened = std::max(1.0f, NarrowestAspect / Aspect());
    return heightened * (Orthographic ? OrthographicSize : distance * std::tan(glm::radians(FieldOfView) / 2));
}

Vec3 Camera::WorldToViewport(Vec3 point) const
{
    const Vec3 seen = glm::conjugate(GetObject().Rotation()) * (point - Position());
    const float half = HalfHeightAt(seen.z);
    // Happens for a perspective camera at distance 0, where the view shrinks to a point.
    if (half == 0)
        return {0.5f, 0.5f, seen.z};
    // Behind a perspective camera `half` is negative and mirrors x and y, so callers must look at
    // z first.
    return {Vec2(seen.x / Aspect(), seen.y) / (2 * half) + 0.5f, seen.z};
}

Vec3 Camera::ViewportToWorld(Vec3 point) const
{
    // Undoes WorldToViewport; z is the depth along the view, not the length of the ray to the
    // point.
    const Vec2 offset = (Vec2(point) - 0.5f) * 2.0f * HalfHeightAt(point.z);
    return Position() + GetObject().Rotation() * Vec3(offset.x * Aspect(), offset.y, point.z);
}

Vec3 Camera::WorldToScreen(Vec3 point) const
{
    return WorldToViewport(point) * Vec3(Screen::Get().Size(), 1);
}

Vec3 Camera::ScreenToWorld(Vec3 point) const
{
    return ViewportToWorld(point / Vec3(Screen::Get().Size(), 1));
}

Ray Camera::ScreenToRay(Vec2 point) const
{
    // Two depths under the same pixel give the direction in both projections. Distances along the
    // ray count from the near plane, not from the camera.
    const Vec3 origin = ScreenToWorld({point, Near});
    return {origin, Normalized(ScreenToWorld({point, Far}) - origin)};
}

void Camera::OnEnabled()
{
    Stage::Get().Cameras.push_back(this);
}

void Camera::OnDisabled()
{
    std::erase(Stage::Get().Cameras, this);
}

}
