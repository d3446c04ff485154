/*
 * Turns a planned navigation path into points to walk to and angles to look by. Plan stores the
 * path and the corner to head for; Steer moves that corner on as the walker nears it, and Ahead
 * and Remaining measure from it, so their answers depend on Steer being called along the way.
 * Distances ignore height.
 */
#include "game/bot/Route.h"

#include <cmath>

namespace game {

namespace {
// Closer than this to a corner, the next one is headed for.
constexpr float kCornerReached = 0.35f;
} // namespace

bool Route::Plan(engine::World& world, const engine::Vec3& from, const engine::Vec3& goal) {
    m_Goal = goal;
    m_Next = 0;
    if (!engine::nav::CalculatePath(world, from, goal, engine::nav::kAllAreas, m_Path)) return false;
    // The first corner is where the walk starts.
    if (m_Path.cornerCount > 1) m_Next = 1;
    // Any status but Invalid counts as planned; complete() is the stricter test.
    return m_Path.status != engine::nav::PathStatus::Invalid;
}

engine::Vec3 Route::Steer(const engine::Vec3& at) {
    while (m_Next < m_Path.cornerCount - 1 && GroundDistance(at, m_Path.corners[m_Next]) < kCornerReached)
        ++m_Next;
    return m_Path.cornerCount ? m_Path.corners[m_Next] : at;
}

engine::Vec3 Route::Ahead(const engine::Vec3& at, float metres) const {
    if (!m_Path.cornerCount) return at;
    engine::Vec3 from = at;
    for (int i = m_Next; i < m_Path.cornerCount; ++i) {
        const engine::Vec3& to = m_Path.corners[i];
        const float leg = GroundDistance(from, to);
        // With legs of 2 and 5 and metres at 3, the first leg leaves 1, so the point lies a fifth
        // of the way along the second.
        if (leg >= metres) return from + (to - from) * (metres / leg);
        metres -= leg;
        from = to;
    }
    return from;
}

float Route::Remaining(const engine::Vec3& at) const {
    if (!m_Path.cornerCount) return 0;
    float sum = GroundDistance(at, m_Path.corners[m_Next]);
    for (int i = m_Next + 1; i < m_Path.cornerCount; ++i)
        sum += GroundDistance(m_Path.corners[i - 1], m_Path.corners[i]);
    return sum;
}

float YawOf(const engine::Vec3& d) {
    return std::atan2(d.x, d.z) * engine::math::kRadToDeg;
}

float TurnBetween(float fromYaw, float toYaw) {
    // fmod keeps the sign of the difference, so both corrections are needed: from 350 to 10 gives
    // -340, which becomes 20.
    float d = std::fmod(toYaw - fromYaw, 360.f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

float PitchTo(const engine::Vec3& eye, const engine::Vec3& target) {
    const engine::Vec3 d = target - eye;
    return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::math::kRadToDeg;
}

float GroundDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace game
