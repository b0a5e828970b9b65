/*
 * Implements the engine's blending, following, rounding and rotation arithmetic as functions
 * without state of their own; what must last between calls, such as a spring's velocity, stays
 * with the caller. The float and vector forms of damping and normalising share one template each.
 * Degenerate input, such as equal bounds or a vector without direction, gets a defined result
 * rather than a division by zero.
 */
#include "engine/base/Math.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tillwave
{
namespace
{

constexpr float SHORTEST_DIRECTION = 1e-5f;

template <class T>
T Damp(T current, T target, T& velocity, float smoothTime, float deltaTime)
{
    // The floor keeps a smooth time of zero from dividing by zero.
    const float omega = 2 / std::max(smoothTime, 1e-4f);
    const T offset = current - target;
    // Taken from the old velocity, and needed by both results below. From 0 to 1 at rest, with a
    // smooth time of 1 and a step of 0.5, omega is 2, pull is -1 and decay is 0.368: the value
    // becomes 0.264 and the velocity 0.736.
    const T pull = (velocity + offset * omega) * deltaTime;
    const float decay = std::exp(-omega * deltaTime);
    velocity = (velocity - pull * omega) * decay;
    return target + (offset + pull) * decay;
}

template <class Vector>
Vector UnitOrZero(Vector vector)
{
    const float length = glm::length(vector);
    return length > SHORTEST_DIRECTION ? vector / length : Vector(0);
}

}

std::optional<Color> Color::Parse(std::string_view text)
{
    if (!text.starts_with('#') || (text.size() != 4 && text.size() != 7 && text.size() != 9))
        return std::nullopt;

    // "#f80" has one digit per channel, divided by 15: 1, 0.533 and 0. Alpha stays 1 unless a
    // fourth channel is given.
    const std::size_t digits = text.size() == 4 ? 1 : 2;
    float channels[] = {1, 1, 1, 1};
    for (std::size_t at = 1, channel = 0; at < text.size(); at += digits, ++channel)
    {
        unsigned value = 0;
        const char* end = text.data() + at + digits;
        // Parsing stops at the first character that is not a hex digit, so "1g" ends early and the
        // colour is refused.
        if (std::from_chars(text.data() + at, end, value, 16).ptr != end)
            return std::nullopt;
        channels[channel] = static_cast<float>(value) / (digits == 1 ? 15 : 255);
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color Mix(const Color& from, const Color& to, float t)
{
    return {Mix(from.R, to.R, t), Mix(from.G, to.G, t), Mix(from.B, to.B, t), Mix(from.A, to.A, t)};
}

Quat Mix(const Quat& from, const Quat& to, float t)
{
    return glm::normalize(glm::slerp(from, to, t));
}

float InverseLerp(float from, float to, float value)
{
    // Also works for falling ranges: 7.5 between 10 and 0 gives 0.25.
    return from == to ? 0 : Clamp01((value - from) / (to - from));
}

float MoveTowards(float from, float to, float maxStep)
{
    return std::abs(to - from) <= maxStep ? to : from + std::copysign(maxStep, to - from);
}

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep)
{
    const float distance = glm::distance(from, to);
    return distance <= maxStep || distance == 0 ? to : Mix(from, to, maxStep / distance);
}

float DeltaAngle(float from, float to)
{
    // From 350 to 10 the difference is -340, and the nearest multiple of 360 leaves 20.
    return std::remainder(to - from, 360.0f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    return Damp(current, target, velocity, smoothTime, deltaTime);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime)
{
    return Damp(current, target, velocity, smoothTime, deltaTime);
}

int RoundToInt(double value)
{
    using Limits = std::numeric_limits<int>;
    // The clamp comes before the cast, because casting a double outside the range of int is
    // undefined.
    return std::isnan(value)
               ? 0
               : static_cast<int>(std::clamp<double>(std::nearbyint(value), Limits::min(), Limits::max()));
}

Vec2 Normalized(Vec2 vector)
{
    return UnitOrZero(vector);
}

Vec3 Normalized(Vec3 vector)
{
    return UnitOrZero(vector);
}

Quat Euler(Vec3 degrees)
{
    const Vec3 radians = glm::radians(degrees);
    return glm::angleAxis(radians.y, UP) * glm::angleAxis(radians.x, RIGHT) * glm::angleAxis(radians.z, FORWARD);
}

Vec3 EulerAngles(Quat rotation)
{
    const glm::mat3 axes = glm::mat3_cast(rotation);
    // Rounding can push the sine slightly past 1, for which `asin` would return NaN.
    const float sinPitch = std::clamp(-axes[2].y, -1.0f, 1.0f);

    // Looking straight up or down, yaw and roll are the same turn: call all of it yaw.
    const bool vertical = std::abs(sinPitch) > 0.999999f;
    const float yaw = vertical ? std::atan2(-axes[0].z, axes[0].x) : std::atan2(axes[2].x, axes[2].z);
    const float roll = vertical ? 0 : std::atan2(axes[0].y, axes[1].y);

    // Turns -30 into 330, but a tiny negative from rounding into 0 rather than nearly 360.
    const auto wrap = [](float radians) {
        const float degrees = glm::degrees(radians);
        return degrees < -1e-4f ? degrees + 360 : std::max(degrees, 0.0f);
    };
    return {wrap(std::asin(sinPitch)), wrap(yaw), wrap(roll)};
}

Quat LookRotation(Vec3 forward, Vec3 up)
{
    const Vec3 z = Normalized(forward);
    if (z == Vec3(0))
        return NO_ROTATION;
    Vec3 x = Normalized(glm::cross(up, z));
    // `up` is zero or parallel to `forward`, so another reference is chosen that cannot be
    // parallel to `z`. Looking straight up, it is (0, 0.1, -1), which keeps `x` at +X.
    if (x == Vec3(0))
        x = Normalized(glm::cross(std::abs(z.z) < 0.9f ? FORWARD * -z.y + UP * 0.1f : UP, z));
    return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

}
