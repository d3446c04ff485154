#pragma once
// Walking and looking by input: a route over the navigation mesh to a goal, and the stick and
// look values that follow it and turn the view onto a point.
#include "engine/math/Math.h"
#include "engine/nav/NavQuery.h"

namespace engine {
class World;
class Transform;
} // namespace engine

namespace game {

class Route {
public:
    // Plans from `from` to `goal`; false when the goal is off the mesh or cannot be reached.
    bool Plan(engine::World& world, const engine::Vec3& from, const engine::Vec3& goal);
    void Clear() { m_Path.Clear(), m_Next = 0; }
    bool empty() const { return m_Path.cornerCount == 0; }
    bool complete() const { return m_Path.status == engine::nav::PathStatus::Complete; }
    const engine::Vec3& goal() const { return m_Goal; }
    // The point to head for now, dropping corners already reached; the last corner once near.
    engine::Vec3 Steer(const engine::Vec3& at);
    // The point that far along the route ahead (the route's end if it is shorter).
    engine::Vec3 Ahead(const engine::Vec3& at, float metres) const;
    // Ground distance left along the route.
    float Remaining(const engine::Vec3& at) const;
    int cornerCount() const { return m_Path.cornerCount; }
    const engine::Vec3& corner(int i) const { return m_Path.corners[i]; }

private:
    engine::nav::Path m_Path;
    int m_Next = 0;
    engine::Vec3 m_Goal{0};
};

// Yaw of a direction on the ground, degrees, positive turning right from +Z.
float YawOf(const engine::Vec3& direction);
// The signed turn from one yaw to another, in (-180, 180].
float TurnBetween(float fromYaw, float toYaw);
// The camera's pitch, degrees up, of a look from eye to target.
float PitchTo(const engine::Vec3& eye, const engine::Vec3& target);
float GroundDistance(const engine::Vec3& a, const engine::Vec3& b);

} // namespace game
