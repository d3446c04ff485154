#pragma once
// The engine's math vocabulary: plain value types that every area shares.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.f;
inline constexpr float kRadToDeg = 180.f / kPi;

// Euler angles in degrees, applied Z then X then Y (yaw last), the usual order for a first-person rig.
Quat FromEuler(const Vec3& degrees);
Vec3 ToEuler(const Quat& q);
inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}
// Engine convention: +Z forward, +Y up, +X right.
inline Vec3 Forward(const Quat& q) {
    return q * Vec3(0, 0, 1);
}
inline Vec3 Up(const Quat& q) {
    return q * Vec3(0, 1, 0);
}
inline Vec3 Right(const Quat& q) {
    return q * Vec3(1, 0, 0);
}
} // namespace math

} // namespace engine
