#pragma once

#include "engine/async/Tween.h"

namespace tillwave
{
class Object;
}

/// Tweens of an object's pose. Each belongs to the object and goes from the pose it has when the tween begins.
namespace tillwave::Tweens
{

Tween Move(Object& object, Vec3 to, float duration);
Tween MoveLocal(Object& object, Vec3 to, float duration);
Tween Scale(Object& object, Vec3 to, float duration);
Tween Scale(Object& object, float to, float duration);

/// By the shortest way.
Tween Rotate(Object& object, Quat to, float duration);
Tween RotateLocal(Object& object, Quat to, float duration);

/// Takes each local angle to `degrees` as a plain number, so 360 is a full turn.
Tween Spin(Object& object, Vec3 degrees, float duration);

/// Moves in `jumps` arcs that rise `height` above the straight line.
Tween Jump(Object& object, Vec3 to, float height, int jumps, float duration);
Tween JumpLocal(Object& object, Vec3 to, float height, int jumps, float duration);

/// Swings out by `punch` and back, `vibrato` times a second, ever less; `elasticity` is how far it overshoots.
Tween PunchScale(Object& object, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchPosition(Object& object, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Object& object, Vec3 degrees, float duration, int vibrato = 10, float elasticity = 1);

/// Trembles at random within `strength`, ever less, and ends where it began.
Tween ShakeScale(Object& object, Vec3 strength, float duration, int vibrato = 10);
Tween ShakePosition(Object& object, Vec3 strength, float duration, int vibrato = 10);
Tween ShakeRotation(Object& object, Vec3 degrees, float duration, int vibrato = 10);

}
