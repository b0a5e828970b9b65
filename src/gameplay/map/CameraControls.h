#pragma once

#include "engine/async/Tween.h"
#include "engine/scene/Component.h"

namespace tillwave
{

/// Keeps the main camera at a fixed offset and angle from what it follows.
class CameraControls : public Component
{
public:
    static void Describe(Fields<CameraControls>& fields);

    /// Takes the camera to `spawn`, from further away or nearer than the preset for a distance other than 1.
    void Init(Vec3 spawn, float distance);

    /// Empty to stop following.
    void SetTarget(Ref<Object> followed) { target = std::move(followed); }

    /// Moves there first and follows from then on.
    Promise<> SetTarget(Object& followed, float duration);

    /// Leaves what is followed as it is. A move that another interrupts is rejected.
    Promise<> MoveTo(Vec3 position, float duration);

    Vec3 GetPositionWithDelta(Vec3 position) const { return position + presetPos * distance; }

private:
    void OnLateUpdate() override;

    // Authored
    Vec3 presetPos{0};      ///< The offset from the followed object.
    Vec3 presetRotation{0}; ///< In degrees.

    float distance = 1;
    Ref<Object> target;
    Tween move;
};

}
