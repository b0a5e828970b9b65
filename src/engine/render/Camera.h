#pragma once

#include "engine/scene/Component.h"

namespace tillwave
{

struct Ray
{
    Vec3 Origin{0};
    Vec3 Direction = FORWARD;

    Vec3 At(float distance) const { return Origin + Direction * distance; }

    /// How far along it meets the plane; nothing when that lies beside or behind it.
    std::optional<float> HitPlane(Vec3 point, Vec3 normal) const;
};

/// Looks along its object's +Z and fills the screen. Screen points are pixels and viewport points shares of the screen,
/// both from the bottom left; their z is the distance in front of the camera.
class Camera : public Component
{
public:
    static void Describe(Fields<Camera>& fields);

    /// The one that the frame is drawn through: the first enabled camera that is `IsMain`.
    static Ref<Camera> Main();

    Mat4 WorldToClip() const;
    float Aspect() const;

    /// Half the height of what it sees at that distance.
    float HalfHeightAt(float distance) const;

    Vec3 WorldToViewport(Vec3 point) const;
    Vec3 ViewportToWorld(Vec3 point) const;
    Vec3 WorldToScreen(Vec3 point) const;
    Vec3 ScreenToWorld(Vec3 point) const;
    Ray ScreenToRay(Vec2 point) const;

    bool IsMain = true;
    bool Orthographic = false;

    /// From the bottom to the top of the screen, in degrees, on a screen at least `NarrowestAspect` wide.
    float FieldOfView = 60;

    /// Half the height of an orthographic view, likewise.
    float OrthographicSize = 5;

    /// Width over height. On a narrower screen the view keeps the width it has at this shape and sees more height
    /// instead, so that a tall phone loses nothing at the sides; 0 to keep the height at every shape.
    float NarrowestAspect = 0;
    float Near = 0.3f;
    float Far = 200;
    Color Background{0.56f, 0.8f, 0.95f};

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

}
