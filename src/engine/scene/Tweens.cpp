/*
 * Builds tweens that set one side of an object's pose. The public functions pick a channel, and
 * the helpers turn the beginning value and the progress into the value to set. They all end in
 * Drive, which notes the beginning value and writes through the channel. Each step sets an
 * absolute value, so two tweens on one channel don't add up.
 */
#include "engine/scene/Tweens.h"

#include "engine/base/Random.h"
#include "engine/scene/Object.h"

namespace tillwave::Tweens
{
namespace
{

/// One side of an object's pose. The tween belongs to the object, which makes the plain reference to it safe.
template <class T>
struct Channel
{
    T (Object::*Get)() const;
    void (Object::*Set)(T);
};

constexpr Channel<Vec3> POSITION{&Object::Position, &Object::SetPosition};
constexpr Channel<Vec3> LOCAL_POSITION{&Object::LocalPosition, &Object::SetLocalPosition};
constexpr Channel<Vec3> LOCAL_SCALE{&Object::LocalScale, &Object::SetLocalScale};
constexpr Channel<Vec3> LOCAL_ANGLES{&Object::LocalAngles, &Object::SetLocalAngles};
constexpr Channel<Quat> ROTATION{&Object::Rotation, &Object::SetRotation};
constexpr Channel<Quat> LOCAL_ROTATION{&Object::LocalRotation, &Object::SetLocalRotation};

/// `valueAt` is given the value that the channel had at the beginning, and the progress.
template <class T, class ValueAt>
Tween Drive(Object& object, Channel<T> channel, float duration, ValueAt valueAt)
{
    // Shared because both lambdas capture by copy: one stores the value at the beginning, and the
    // other reads it on the later steps.
    const auto from = std::make_shared<T>();
    return Tween(
        object, duration, [=, &object](float t) { (object.*channel.Set)(valueAt(*from, t)); },
        [=, &object] { *from = (object.*channel.Get)(); });
}

template <class T>
Tween Towards(Object& object, Channel<T> channel, T to, float duration)
{
    // Gives the target itself at the end, so no rounding from Mix stays in the pose.
    return Drive(object, channel, duration, [to](T from, float t) { return t == 1 ? to : Mix(from, to, t); });
}

Tween Arcs(Object& object, Channel<Vec3> channel, Vec3 to, float height, int jumps, float duration)
{
    const auto valueAt = [=](Vec3 from, float t) {
        // The lift is a parabola over each arc. With 2 jumps and a height of 3, t = 0.25 gives arc
        // 0.5 and a lift of 3, and t = 0.5 gives arc 0, the landing between the jumps. Fewer than
        // one jump counts as one.
        const float arc = glm::fract(t * static_cast<float>(std::max(jumps, 1)));
        return t == 1 ? to : Mix(from, to, t) + UP * (4 * height * arc * (1 - arc));
    };
    return Drive(object, channel, duration, valueAt).SetEase(Ease::Linear);
}

/// Leaves the beginning value by `offsetAt(swing)` for each swing in turn, ever less, and comes back to it.
template <class OffsetAt>
Tween Swings(Object& object, Channel<Vec3> channel, float duration, int vibrato, OffsetAt offsetAt)
{
    // A vibrato of 10 over 0.5 seconds makes 5 swings. Fewer than 2 would move nothing, since the
    // first and last offsets stay 0.
    const int swings = std::clamp(RoundToInt(std::floor(static_cast<float>(vibrato) * duration)), 2, 200);
    std::vector<Vec3> offsets(swings + 1, Vec3(0));
    // With 5 swings, offsets 1 to 4 are scaled by 1, 0.8, 0.6 and 0.4. They are worked out when
    // the tween is made, so a random path stays the same for its whole run.
    for (int swing = 1; swing < swings; ++swing)
        offsets[swing] = offsetAt(swing) * (1 - static_cast<float>(swing - 1) / static_cast<float>(swings));

    const auto valueAt = [offsets, swings](Vec3 from, float t) {
        const float place = Clamp01(t) * static_cast<float>(swings);
        // At t = 1 `place` equals `swings`, and the limit keeps `swing + 1` inside the list. The
        // step then ends on the last offset, which is 0.
        const int swing = std::min(static_cast<int>(place), swings - 1);
        return from + Mix(offsets[swing], offsets[swing + 1], Eased(Ease::OutQuad, place - static_cast<float>(swing)));
    };
    return Drive(object, channel, duration, valueAt).SetEase(Ease::Linear);
}

// With 5 swings and an elasticity of 1 the peaks are 1, -0.8, 0.6 and -0.4 times the punch. At 0
// the even swings only return to the beginning value.
Tween Punch(Object& object, Channel<Vec3> channel, Vec3 punch, float duration, int vibrato, float elasticity)
{
    return Swings(object, channel, duration, vibrato,
                  [=](int swing) { return swing % 2 == 1 ? punch : -punch * elasticity; });
}

Tween Shake(Object& object, Channel<Vec3> channel, Vec3 strength, float duration, int vibrato)
{
    return Swings(object, channel, duration, vibrato, [=](int) {
        return strength * Vec3{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    });
}

}

Tween Move(Object& object, Vec3 to, float duration)
{
    return Towards(object, POSITION, to, duration);
}

Tween MoveLocal(Object& object, Vec3 to, float duration)
{
    return Towards(object, LOCAL_POSITION, to, duration);
}

Tween Scale(Object& object, Vec3 to, float duration)
{
    return Towards(object, LOCAL_SCALE, to, duration);
}

Tween Scale(Object& object, float to, float duration)
{
    return Scale(object, Vec3(to), duration);
}

// A quaternion holds an orientation and not a number of turns, so a target of 360 degrees goes
// nowhere here. Spin is the one for whole turns.
Tween Rotate(Object& object, Quat to, float duration)
{
    return Towards(object, ROTATION, to, duration);
}

Tween RotateLocal(Object& object, Quat to, float duration)
{
    return Towards(object, LOCAL_ROTATION, to, duration);
}

Tween Spin(Object& object, Vec3 degrees, float duration)
{
    return Towards(object, LOCAL_ANGLES, degrees, duration);
}

Tween Jump(Object& object, Vec3 to, float height, int jumps, float duration)
{
    return Arcs(object, POSITION, to, height, jumps, duration);
}

// The arc rises along UP in the parent's space, so it tilts with a turned parent.
Tween JumpLocal(Object& object, Vec3 to, float height, int jumps, float duration)
{
    return Arcs(object, LOCAL_POSITION, to, height, jumps, duration);
}

Tween PunchScale(Object& object, Vec3 punch, float duration, int vibrato, float elasticity)
{
    return Punch(object, LOCAL_SCALE, punch, duration, vibrato, elasticity);
}

// Works on the local position, so the punch follows the parent's axes and the object still moves
// along with its parent.
Tween PunchPosition(Object& object, Vec3 punch, float duration, int vibrato, float elasticity)
{
    return Punch(object, LOCAL_POSITION, punch, duration, vibrato, elasticity);
}

Tween PunchRotation(Object& object, Vec3 degrees, float duration, int vibrato, float elasticity)
{
    return Punch(object, LOCAL_ANGLES, degrees, duration, vibrato, elasticity);
}

Tween ShakeScale(Object& object, Vec3 strength, float duration, int vibrato)
{
    return Shake(object, LOCAL_SCALE, strength, duration, vibrato);
}

Tween ShakePosition(Object& object, Vec3 strength, float duration, int vibrato)
{
    return Shake(object, LOCAL_POSITION, strength, duration, vibrato);
}

Tween ShakeRotation(Object& object, Vec3 degrees, float duration, int vibrato)
{
    return Shake(object, LOCAL_ANGLES, degrees, duration, vibrato);
}

}
