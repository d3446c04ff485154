#pragma once
// Ray and sphere casts against the colliders in the world. Casts see the transforms as of the
// last physics step (or PhysicsWorld::SyncTransforms). The "All" forms write into a buffer the
// caller owns and never allocate; their hits come in the order Bullet finds them.
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/physics/Layers.h"

namespace engine {
class World;
}

namespace engine::physics {

class Collider;
class Rigidbody;

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0; // metres along the cast from its origin
    ObjectId colliderId;
    // Null once the collider is destroyed.
    Collider* collider() const;
    Rigidbody* rigidbody() const;
};

// Casts longer than this are cut to it; "no limit" means this far.
inline constexpr float kMaxCastDistance = 1.0e5f;

// The nearest hit along origin + t * direction, t in [0, maxDistance]. direction need not be unit.
bool Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
bool Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
             uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
// Every collider along the ray, up to capacity hits; returns how many were written.
int RaycastAll(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hits,
               int capacity, uint32_t layerMask = kAllLayers,
               QueryTriggers triggers = QueryTriggers::Collide);

// A sphere of radius metres swept along the direction. A collider the sphere already overlaps
// at the origin is not reported by SphereCast; SphereCastAll reports it at distance 0.
bool SphereCast(World& world, const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                RaycastHit& hit, uint32_t layerMask = kAllLayers,
                QueryTriggers triggers = QueryTriggers::Collide);
int SphereCastAll(World& world, const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                  RaycastHit* hits, int capacity, uint32_t layerMask = kAllLayers,
                  QueryTriggers triggers = QueryTriggers::Collide);

} // namespace engine::physics
