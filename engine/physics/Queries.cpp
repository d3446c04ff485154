#include "engine/physics/Queries.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {

Collider* RaycastHit::collider() const {
    return static_cast<Collider*>(dynamic_cast<Collider*>(Object::Resolve(colliderId)));
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider();
    return c ? c->attachedRigidbody() : nullptr;
}

bool PhysicsWorld::Impl::SlotAccepts(int slot, uint32_t mask, bool triggers) const {
    const ColliderSlot& s = colliders[slot];
    if (!s.collider || (s.trigger && !triggers)) return false;
    return (mask >> s.collider->gameObject().layer()) & 1u;
}

bool PhysicsWorld::Impl::ObjectAccepts(const btCollisionObject* obj, uint32_t mask, bool triggers) const {
    const int own = obj->getUserIndex();
    if (own >= 0) return SlotAccepts(own, mask, triggers);
    const int body = obj->getUserIndex2();
    if (body < 0) return false;
    for (int child : bodies[body].children)
        if (SlotAccepts(child, mask, triggers)) return true;
    return false;
}

namespace {

struct Cast {
    btVector3 from, to;
    float length;
    bool ok;
};

Cast MakeCast(const Vec3& origin, const Vec3& direction, float maxDistance) {
    Cast c{};
    const float len2 = glm::dot(direction, direction);
    if (!IsFinite(origin) || !IsFinite(direction) || len2 < 1e-12f || !(maxDistance >= 0)) return c;
    c.length = std::min(maxDistance, kMaxCastDistance);
    const Vec3 dir = direction / std::sqrt(len2);
    c.from = ToBt(origin);
    c.to = ToBt(origin + dir * c.length);
    c.ok = true;
    return c;
}

void Fill(RaycastHit& hit, const PhysicsWorld::Impl& im, int slot, const btVector3& point,
          const btVector3& normal, btScalar fraction, float length) {
    hit.point = ToVec(point);
    hit.normal = ToVec(normal.normalized());
    hit.distance = float(fraction) * length;
    hit.colliderId = im.colliders[slot].id;
}

// Filters by layer and trigger flag: whole objects in the broadphase, compound children per hit.
template <class Base>
struct Filtered : Base {
    const PhysicsWorld::Impl& im;
    uint32_t mask;
    bool triggers;
    Filtered(const PhysicsWorld::Impl& i, uint32_t m, bool t) : im(i), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return im.ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    int Accept(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info) const {
        const int slot = im.SlotOf(obj, obj->getUserIndex() < 0 && info ? info->m_triangleIndex : -1);
        return slot >= 0 && im.SlotAccepts(slot, mask, triggers) ? slot : -1;
    }
};

struct RayFirst : Filtered<btCollisionWorld::RayResultCallback> {
    using Filtered::Filtered;
    int slot = -1;
    btVector3 normal;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int s = Accept(r.m_collisionObject, r.m_localShapeInfo);
        if (s < 0) return m_closestHitFraction;
        slot = s;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct RayAll : Filtered<btCollisionWorld::RayResultCallback> {
    RaycastHit* out;
    int capacity;
    int count = 0;
    Cast cast;
    RayAll(const PhysicsWorld::Impl& i, uint32_t m, bool t, RaycastHit* o, int cap, const Cast& c)
        : Filtered(i, m, t), out(o), capacity(cap), cast(c) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return count < capacity && Filtered::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int s = Accept(r.m_collisionObject, r.m_localShapeInfo);
        if (s < 0 || count >= capacity) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        Fill(out[count++], im, s, cast.from.lerp(cast.to, r.m_hitFraction), n, r.m_hitFraction, cast.length);
        return m_closestHitFraction; // keep looking along the whole ray
    }
};

struct SweepFirst : Filtered<btCollisionWorld::ConvexResultCallback> {
    using Filtered::Filtered;
    int slot = -1;
    btVector3 normal, point;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A shape the sphere starts inside is not a hit along the cast.
        if (r.m_hitFraction <= btScalar(0)) return m_closestHitFraction;
        const int s = Accept(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (s < 0) return m_closestHitFraction;
        slot = s;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct SweepAll : Filtered<btCollisionWorld::ConvexResultCallback> {
    RaycastHit* out;
    int capacity;
    int count = 0;
    float length;
    SweepAll(const PhysicsWorld::Impl& i, uint32_t m, bool t, RaycastHit* o, int cap, float len)
        : Filtered(i, m, t), out(o), capacity(cap), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return count < capacity && Filtered::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int s = Accept(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (s < 0 || count >= capacity) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Fill(out[count++], im, s, r.m_hitPointLocal, n, std::max<btScalar>(r.m_hitFraction, 0), length);
        return m_closestHitFraction;
    }
};

} // namespace

bool Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
             uint32_t layerMask, QueryTriggers triggers) {
    const Cast c = MakeCast(origin, direction, maxDistance);
    if (!c.ok) return false;
    const PhysicsWorld::Impl& im = PhysicsWorld::Impl::Of(world);
    RayFirst cb(im, layerMask, triggers == QueryTriggers::Collide);
    im.bt->rayTest(c.from, c.to, cb);
    if (cb.slot < 0) return false;
    Fill(hit, im, cb.slot, c.from.lerp(c.to, cb.m_closestHitFraction), cb.normal, cb.m_closestHitFraction,
         c.length);
    return true;
}

bool Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
             QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(world, origin, direction, maxDistance, hit, layerMask, triggers);
}

int RaycastAll(World& world, const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hits,
               int capacity, uint32_t layerMask, QueryTriggers triggers) {
    const Cast c = MakeCast(origin, direction, maxDistance);
    if (!c.ok || !hits || capacity <= 0) return 0;
    const PhysicsWorld::Impl& im = PhysicsWorld::Impl::Of(world);
    RayAll cb(im, layerMask, triggers == QueryTriggers::Collide, hits, capacity, c);
    im.bt->rayTest(c.from, c.to, cb);
    return cb.count;
}

bool SphereCast(World& world, const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers) {
    const Cast c = MakeCast(origin, direction, maxDistance);
    if (!c.ok || !(radius > 0) || !std::isfinite(radius)) return false;
    const PhysicsWorld::Impl& im = PhysicsWorld::Impl::Of(world);
    const btSphereShape sphere(radius);
    SweepFirst cb(im, layerMask, triggers == QueryTriggers::Collide);
    im.bt->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), c.from),
                           btTransform(btQuaternion::getIdentity(), c.to), cb, 0);
    if (cb.slot < 0) return false;
    Fill(hit, im, cb.slot, cb.point, cb.normal, cb.m_closestHitFraction, c.length);
    return true;
}

int SphereCastAll(World& world, const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                  RaycastHit* hits, int capacity, uint32_t layerMask, QueryTriggers triggers) {
    const Cast c = MakeCast(origin, direction, maxDistance);
    if (!c.ok || !hits || capacity <= 0 || !(radius > 0) || !std::isfinite(radius)) return 0;
    const PhysicsWorld::Impl& im = PhysicsWorld::Impl::Of(world);
    const btSphereShape sphere(radius);
    SweepAll cb(im, layerMask, triggers == QueryTriggers::Collide, hits, capacity, c.length);
    im.bt->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), c.from),
                           btTransform(btQuaternion::getIdentity(), c.to), cb, 0);
    return cb.count;
}

} // namespace engine::physics
