#pragma once

#include <cmath>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

/// The engine's geometry: Y is up, +Z forward and +X right, and angles are degrees.
namespace tillwave
{

// These are not zeroed by default: write `Vec3 offset{0};`.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float PI = 3.14159265358979f;
inline constexpr Vec3 UP{0, 1, 0};
inline constexpr Vec3 FORWARD{0, 0, 1};
inline constexpr Vec3 RIGHT{1, 0, 0};
inline constexpr Quat NO_ROTATION{1, 0, 0, 0};

struct Color
{
    float R = 1;
    float G = 1;
    float B = 1;
    float A = 1;

    /// Reads "#rgb", "#rrggbb" or "#rrggbbaa".
    static std::optional<Color> Parse(std::string_view text);

    constexpr Color WithAlpha(float alpha) const { return {R, G, B, alpha}; }
    constexpr Color operator*(Color other) const { return {R * other.R, G * other.G, B * other.B, A * other.A}; }
    bool operator==(const Color&) const = default;
};

inline constexpr Color WHITE{1, 1, 1, 1};
inline constexpr Color BLACK{0, 0, 0, 1};
inline constexpr Color TRANSPARENT{0, 0, 0, 0};

struct Rect
{
    Vec2 Min{0};
    Vec2 Max{0};

    Vec2 Size() const { return Max - Min; }
    float Width() const { return Max.x - Min.x; }
    float Height() const { return Max.y - Min.y; }
    Vec2 Center() const { return (Min + Max) * 0.5f; }
    bool Contains(Vec2 point) const
    {
        return point.x >= Min.x && point.x < Max.x && point.y >= Min.y && point.y < Max.y;
    }
    bool operator==(const Rect&) const = default;
};

constexpr float Clamp01(float value)
{
    return value < 0 ? 0 : (value > 1 ? 1 : value);
}

/// The blend of two values; `t` may leave 0..1.
template <class T>
constexpr T Mix(const T& from, const T& to, float t)
{
    return from + (to - from) * t;
}

Color Mix(const Color& from, const Color& to, float t);

/// Turns the shortest way.
Quat Mix(const Quat& from, const Quat& to, float t);

/// `Mix` with `t` held within 0..1.
template <class T>
constexpr T Lerp(const T& from, const T& to, float t)
{
    return Mix(from, to, Clamp01(t));
}

/// Where `value` lies between the two, within 0..1; 0 when they are equal.
float InverseLerp(float from, float to, float value);

float MoveTowards(float from, float to, float maxStep);
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep);

/// The shortest turn from one angle to the other, within -180..180.
float DeltaAngle(float from, float to);

/// Follows `target` like a critically damped spring; `velocity` carries the state between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);

/// Halves go to the even neighbour.
int RoundToInt(double value);

/// The unit vector, or zero for a vector too short to have a direction.
Vec2 Normalized(Vec2 vector);
Vec3 Normalized(Vec3 vector);

/// The rotation about Z, then X, then Y.
Quat Euler(Vec3 degrees);

/// Each angle within 0..360.
Vec3 EulerAngles(Quat rotation);

/// Turns +Z towards `forward`; no rotation for a zero vector.
Quat LookRotation(Vec3 forward, Vec3 up = UP);

}
