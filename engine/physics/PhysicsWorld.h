#pragma once
// The physics world behind the engine's facade: it owns the Bullet world, steps it, keeps
// colliders, bodies and joints in it, and hands out trigger and collision callbacks after each
// step (never from inside it).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Layers.h"

namespace engine {
class World;
}

namespace engine::physics {

class Collider;
class Rigidbody;
class Joint;
class CharacterBody;
struct BulletWorld;
struct RaycastHit;
enum class QueryTriggers;

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of dt seconds.
    void Step(float dt);
    // Trigger callbacks (enter, stay, exit), then collision callbacks (enter, exit), collected
    // during the last step.
    void DispatchEvents();
    // Hands moved transforms to the physics world now instead of at the next step.
    void SyncTransforms();

    // Metres per second squared.
    Vec3 gravity() const;
    void SetGravity(const Vec3& g);

    // Switches contacts and trigger callbacks between two colliders off or on. Kept while either
    // is out of the world; forgotten when either is destroyed.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsCollisionIgnored(const Collider& a, const Collider& b) const;

    // World-space triangles of the static colliders in the world (no body, not triggers) on the
    // given layers: boxes as 12 triangles, meshes as given, spheres and capsules as coarse
    // shells. Appends to the vectors; indices point into outVertices.
    void GetStaticTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices,
                            uint32_t layerMask = kAllLayers) const;

    // The box around the static colliders (no body, not triggers, not characters): the level's
    // extent. False when the world has none. Kept until a static collider comes, goes or moves.
    bool StaticBounds(Vec3& min, Vec3& max) const;
    // A dynamic body whose position drops below this height is put back where it started, and a
    // navigation agent onto the mesh: nothing falls for ever. Unless a level sets it, it lies
    // kFloorMargin below the static bounds; with no static geometry there is no floor (-inf).
    static constexpr float kFloorMargin = 20.f;
    float floorHeight() const;
    // A level's own floor height; a non-finite value goes back to the one below the bounds.
    void SetFloorHeight(float height);
    bool hasOwnFloor() const;

    int colliderCount() const;
    int bodyCount() const;
    // The pairs in the broadphase now: all, those with a trigger volume, and those of a trigger
    // with a static shape (none unless layers.json's triggersMeetStatic asks for them).
    struct PairCounts {
        int pairs = 0, triggerPairs = 0, triggerStaticPairs = 0;
    };
    PairCounts pairCounts() const;

    BulletWorld& impl() { return *m_Impl; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    friend class CharacterBody;

    World& m_World;
    std::unique_ptr<BulletWorld> m_Impl;
};

} // namespace engine::physics
