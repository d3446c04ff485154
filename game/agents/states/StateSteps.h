#pragma once
// Small steps several of the enemy's states take the same way.
#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace engine::nav {
class NavAgent;
}

namespace game {

class IEnemyBody;

namespace steps {

// Unsigned degrees between two vectors; none when either has no length.
inline float AngleBetween(const engine::Vec3& a, const engine::Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la <= 0 || lb <= 0) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * engine::math::kRadToDeg;
}

inline float Sign(float v) {
    return v >= 0 ? 1.f : -1.f;
}

// A patrol point of zero is "none": the agent keeps still rather than walk to the origin.
void GoTo(engine::nav::NavAgent* nav, const engine::Vec3& p);
// Back to plain walking: the agent drives the body, no seeking, feeding or attack.
void Quiet(IEnemyBody* m);

} // namespace steps
} // namespace game
