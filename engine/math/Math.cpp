/*
 * Converts between rotations and Euler degrees through a Y * X * Z product, so the two functions
 * must keep the same order.
 */
#include "engine/math/Math.h"

namespace engine::math {

Quat FromEuler(const Vec3& d) {
    const Quat qy = glm::angleAxis(d.y * kDegToRad, Vec3(0, 1, 0));
    const Quat qx = glm::angleAxis(d.x * kDegToRad, Vec3(1, 0, 0));
    const Quat qz = glm::angleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 ToEuler(const Quat& q) {
    const Mat4 m = glm::mat4_cast(q);
    // Inverse of Y * X * Z.
    float x, y, z;
    const float sx = -m[2][1];
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about one axis, so yaw
    // takes it all.
    if (sx > 0.9999f || sx < -0.9999f) {
        x = (sx > 0 ? 90.f : -90.f);
        y = std::atan2(-m[0][2], m[0][0]) * kRadToDeg;
        z = 0;
    } else {
        x = std::asin(sx) * kRadToDeg;
        y = std::atan2(m[2][0], m[2][2]) * kRadToDeg;
        z = std::atan2(m[0][1], m[1][1]) * kRadToDeg;
    }
    return {x, y, z};
}

} // namespace engine::math
