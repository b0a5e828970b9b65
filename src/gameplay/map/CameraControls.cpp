/*
 * Holds the camera at presetPos times distance from a point: Init jumps there, MoveTo glides
 * there, and late updates repeat the jump for the followed object.
 */
#include "gameplay/map/CameraControls.h"

#include "engine/scene/Tweens.h"

namespace tillwave
{

namespace
{

const RegisterComponents<CameraControls> registered;

}

void CameraControls::Describe(Fields<CameraControls>& fields)
{
    fields.Add("presetPos", &CameraControls::presetPos);
    fields.Add("presetRotation", &CameraControls::presetRotation);
}

void CameraControls::Init(Vec3 spawn, float share)
{
    distance = share;
    GetObject().SetLocalAngles(presetRotation);
    GetObject().SetPosition(GetPositionWithDelta(spawn));
}

Promise<> CameraControls::SetTarget(Object& followed, float duration)
{
    return MoveTo(followed.Position(), duration).Then(this, [this, next = Ref(followed)] { target = next; });
}

Promise<> CameraControls::MoveTo(Vec3 position, float duration)
{
    move.Replace(Tweens::Move(GetObject(), GetPositionWithDelta(position), duration));
    return move.ToPromise();
}

void CameraControls::OnLateUpdate()
{
    // A running move owns the position, so following waits until it ends; with no target the
    // camera stays where it was left.
    if (target && !move.IsActive())
        Init(target->Position(), distance);
}

}
