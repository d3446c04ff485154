#pragma once
// Queries on the world's navigation mesh: nearest point and paths, written into caller-owned results.
#include <array>
#include <span>

#include "engine/data/Enum.h"
#include "engine/math/Math.h"

namespace engine {
class World;
}

namespace engine::nav {

// Area types [0, 15]. A mask holds one bit per area; polygons of an area outside the mask are skipped.
inline constexpr int kWalkableArea = 0;
inline constexpr int kNotWalkableArea = 1; // a modifier volume of this area cuts the mesh away
inline constexpr int kMaxAreas = 16;
inline constexpr int kAllAreas = -1;

enum class PathStatus { Complete, Partial, Invalid };
const EnumInfo& DescribeEnum(PathStatus);

// A point on the mesh found near a query point.
struct NavHit {
    Vec3 position{0, 0, 0};
    float distance = 0; // from the query point, metres
    int area = 0;
    bool hit = false;
};

// A straightened path. Partial: the goal cannot be reached (or the corners did not fit), the last
// corner is the reachable point nearest to it. Invalid: no corners at all.
struct Path {
    static constexpr int kMaxCorners = 128;

    PathStatus status = PathStatus::Invalid;
    int cornerCount = 0;
    std::array<Vec3, kMaxCorners> corners{};

    std::span<const Vec3> Corners() const { return {corners.data(), static_cast<size_t>(cornerCount)}; }
    void Clear() {
        status = PathStatus::Invalid;
        cornerCount = 0;
    }
    // Sum of the corner-to-corner lengths, metres.
    float Length() const;
};

// The point of the mesh nearest to point within maxDistance metres (a sphere), on an area in
// areaMask. False (hit.hit false) when there is none or no mesh.
bool SamplePosition(World& world, const Vec3& point, float maxDistance, int areaMask, NavHit& hit);

// Path from the mesh point nearest to from to the one nearest to to (each looked for within 1 m
// across and 2 m up or down). Returns false and an Invalid path when either end is off the mesh;
// true for Complete and Partial paths.
bool CalculatePath(World& world, const Vec3& from, const Vec3& to, int areaMask, Path& path);

} // namespace engine::nav
