#include "engine/physics/Queries.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {

Collider* RaycastHit::collider() const {
    return static_cast<Collider*>(dynamic_cast<Collider*>(Object::Resolve(colliderId)));
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider();
    return c ? c->attachedRigidbody() : nullptr;
}

bool BulletWorld::SlotAccepts(int slot, uint32_t mask, bool triggers) const {
    const ColliderSlot& s = colliders[slot];
    if (!s.collider || (s.trigger && !triggers)) return false;
    return (mask >> s.collider->gameObject().layer()) & 1u;
}

bool BulletWorld::ObjectAccepts(const btCollisionObject* obj, uint32_t mask, bool triggers) const {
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

void Fill(RaycastHit& hit, const BulletWorld& im, int slot, const btVector3& point,
          const btVector3& normal, btScalar fraction, float length) {
    hit.point = ToVec(point);
    hit.normal = ToVec(normal.normalized());
    hit.distance = float(fraction) * length;
    hit.colliderId = im.colliders[slot].id;
}

// Filters by layer and trigger flag: whole objects in the broadphase, compound children per hit.
template <class Base>
struct Filtered : Base {
    const BulletWorld& im;
    uint32_t mask;
    bool triggers;
    Filtered(const BulletWorld& i, uint32_t m, bool t) : im(i), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return im.ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    int Accept(const btCollisionObject* obj, const btCollisionWorld::LocalShapeInfo* info) const {
        const int slot = im.SlotOf(obj, obj->getUserIndex() < 0 && info ? info->m_triangleIndex : -1);
        return slot >= 0 && im.SlotAccepts(slot, mask, triggers) ? slot : -1;
    }
};

// The fraction of the ray from..to where it enters the box, or 2 when it misses it.
btScalar RayEntry(const btVector3& from, const btVector3& invDir, const btVector3& lo, const btVector3& hi) {
    btScalar enter = 0, leave = 1;
    for (int a = 0; a < 3; ++a) {
        btScalar t0 = (lo[a] - from[a]) * invDir[a], t1 = (hi[a] - from[a]) * invDir[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    return enter <= leave ? enter : 2;
}

// The fraction of o..o+d where it enters the box of half extents half around the origin, or 2
// when it misses; enteredAxis gets the axis of the face entered (-1 when o is inside).
btScalar SlabEntry(const btVector3& o, const btVector3& d, const btVector3& half,
                   int* enteredAxis = nullptr) {
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int a = 0; a < 3; ++a) {
        if (btFabs(d[a]) < btScalar(1e-12)) {
            if (o[a] < -half[a] || o[a] > half[a]) return 2;
            continue;
        }
        btScalar t0 = (-half[a] - o[a]) / d[a], t1 = (half[a] - o[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = a;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return 2;
    }
    if (enteredAxis) *enteredAxis = axis;
    return enter;
}

struct RayFirst : Filtered<btCollisionWorld::RayResultCallback> {
    RayFirst(const BulletWorld& i, uint32_t m, bool t, const btVector3& from, const btVector3& to)
        : Filtered(i, m, t), from(from), to(to) {
        const btVector3 d = to - from;
        for (int a = 0; a < 3; ++a)
            invDir[a] = d[a] != 0 ? btScalar(1) / d[a] : btScalar(1e30);
    }
    btVector3 from, invDir;
    int slot = -1;
    btVector3 normal;
    btVector3 to;
    // Bullet's tree walk does not shorten the ray as hits come in; objects whose box the ray
    // enters only beyond the closest hit so far cannot be the first hit, so skip their shapes.
    // Box colliders, most of a level, are hit exactly here: Bullet would run its general convex
    // cast on each, which costs several times more.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (m_closestHitFraction < 1 &&
            RayEntry(from, invDir, proxy->m_aabbMin, proxy->m_aabbMax) > m_closestHitFraction)
            return false;
        if (!Filtered::needsCollision(proxy)) return false;
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btTransform& xf = obj->getWorldTransform();
        const btVector3 lf = xf.invXform(from), lt = xf.invXform(to), d = lt - lf;
        int axis;
        const btScalar enter = SlabEntry(lf, d, half, &axis);
        if (enter > 1) return false;
        if (axis < 0) return true; // starts inside: Bullet's answer stands
        if (enter >= m_closestHitFraction) return false;
        btVector3 n(0, 0, 0);
        n[axis] = d[axis] > 0 ? -1 : 1;
        btVector3 worldNormal = xf.getBasis() * n;
        btCollisionWorld::LocalRayResult result(obj, nullptr, worldNormal, enter);
        const_cast<RayFirst&>(*this).addSingleResult(result, true);
        return false;
    }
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
    RayAll(const BulletWorld& i, uint32_t m, bool t, RaycastHit* o, int cap, const Cast& c)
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

// Where a sphere swept from a to b (box space) first touches a box of half extents h. The
// touching volume is the box grown by the radius with rounded edges: three boxes grown along
// one axis each and twelve capsules on the edges; the first entry into any of them is the hit.
// Bullet's general sweep gets there by iteration, several times slower and only to a tolerance.
enum class SweepResult { Miss, Hit, StartsInside };

btScalar SphereEntry(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r) {
    const btVector3 m = o - c;
    const btScalar a = d.dot(d), b = m.dot(d), cc = m.dot(m) - r * r;
    if (cc > 0 && b > 0) return 2;
    const btScalar disc = b * b - a * cc;
    if (disc < 0 || a <= 0) return 2;
    return std::max<btScalar>(0, (-b - btSqrt(disc)) / a);
}

btScalar CapsuleEntry(const btVector3& o, const btVector3& d, const btVector3& p0, const btVector3& p1,
                      btScalar r) {
    const btVector3 ab = p1 - p0, ao = o - p0;
    const btScalar abab = ab.dot(ab), abd = ab.dot(d), abao = ab.dot(ao);
    const btScalar a = abab * d.dot(d) - abd * abd;
    btScalar best = 2;
    if (a > btScalar(1e-12)) {
        const btScalar b = abab * d.dot(ao) - abd * abao;
        const btScalar c = abab * ao.dot(ao) - abao * abao - r * r * abab;
        const btScalar disc = b * b - a * c;
        if (disc >= 0) {
            const btScalar t = (-b - btSqrt(disc)) / a;
            const btScalar s = (abao + t * abd) / abab;
            if (t >= 0 && s >= 0 && s <= 1) best = t;
        }
    }
    return std::min({best, SphereEntry(o, d, p0, r), SphereEntry(o, d, p1, r)});
}

SweepResult SweepSphereBox(const btVector3& a, const btVector3& b, btScalar r, const btVector3& h,
                           btScalar& t, btVector3& normal, btVector3& point) {
    const btVector3 nearest(btClamped(a.x(), -h.x(), h.x()), btClamped(a.y(), -h.y(), h.y()),
                            btClamped(a.z(), -h.z(), h.z()));
    if ((a - nearest).length2() <= r * r) return SweepResult::StartsInside;
    const btVector3 d = b - a;
    // Most sweeps miss the grown box outright or enter it through the middle of a face.
    const btScalar outer = SlabEntry(a, d, h + btVector3(r, r, r));
    if (outer > 1) return SweepResult::Miss;
    const btVector3 entry = a + d * outer;
    const int outside =
        (btFabs(entry.x()) > h.x()) + (btFabs(entry.y()) > h.y()) + (btFabs(entry.z()) > h.z());
    btScalar best = 2;
    if (outside <= 1) best = outer;
    for (int k = 0; k < 3 && outside > 1; ++k) {
        btVector3 grown = h;
        grown[k] += r;
        best = std::min(best, SlabEntry(a, d, grown));
    }
    for (int k = 0; k < 3 && outside > 1; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            btVector3 p0, p1;
            p0[i] = p1[i] = (corner & 1) ? h[i] : -h[i];
            p0[j] = p1[j] = (corner & 2) ? h[j] : -h[j];
            p0[k] = -h[k];
            p1[k] = h[k];
            best = std::min(best, CapsuleEntry(a, d, p0, p1, r));
        }
    }
    if (best > 1) return SweepResult::Miss;
    t = best;
    const btVector3 centre = a + d * t;
    point = btVector3(btClamped(centre.x(), -h.x(), h.x()), btClamped(centre.y(), -h.y(), h.y()),
                      btClamped(centre.z(), -h.z(), h.z()));
    const btVector3 away = centre - point;
    normal = away.length2() > btScalar(1e-12) ? away.normalized() : -d.normalized();
    return SweepResult::Hit;
}

// The exact sweep for a plain box or sphere collider; Unknown for any other shape, and for a
// sphere that starts inside the shape (Bullet's rules for overlaps stand).
enum class BoxSweep { Unknown, Miss, Hit };
BoxSweep SweepBoxObject(const btCollisionObject* obj, const btVector3& from, const btVector3& to, btScalar r,
                        btScalar& t, btVector3& worldNormal, btVector3& worldPoint) {
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& xf = obj->getWorldTransform();
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar radius = static_cast<const btSphereShape*>(shape)->getRadius();
        const btVector3& centre = xf.getOrigin();
        const btScalar reach = radius + r;
        if ((from - centre).length2() <= reach * reach) return BoxSweep::Unknown;
        t = SphereEntry(from, to - from, centre, reach);
        if (t > 1) return BoxSweep::Miss;
        worldNormal = (from + (to - from) * t - centre).normalized();
        worldPoint = centre + worldNormal * radius;
        return BoxSweep::Hit;
    }
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return BoxSweep::Unknown;
    btVector3 n, p;
    switch (SweepSphereBox(xf.invXform(from), xf.invXform(to), r,
                           static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, n, p)) {
    case SweepResult::StartsInside:
        return BoxSweep::Unknown;
    case SweepResult::Miss:
        return BoxSweep::Miss;
    case SweepResult::Hit:
        break;
    }
    worldNormal = xf.getBasis() * n;
    worldPoint = xf * p;
    return BoxSweep::Hit;
}

// Bullet offers a sweep every object whose box meets the box around the whole sweep, which for a
// long diagonal cast is most of a room; the path of the sphere's centre must come within the
// radius of an object's box for its shape to be worth a look.
struct SweepPath {
    btVector3 from, to, invDir;
    btScalar radius;
    SweepPath(const btVector3& f, const btVector3& t, btScalar r) : from(f), to(t), radius(r) {
        const btVector3 d = t - f;
        for (int a = 0; a < 3; ++a)
            invDir[a] = d[a] != 0 ? btScalar(1) / d[a] : btScalar(1e30);
    }
    // The fraction where the centre reaches the grown box, or 2 when it never does.
    btScalar Entry(const btBroadphaseProxy* proxy) const {
        const btVector3 grow(radius, radius, radius);
        return RayEntry(from, invDir, proxy->m_aabbMin - grow, proxy->m_aabbMax + grow);
    }
};

// A box collider's hit, worked out exactly, goes to the callback's own result path as Bullet's
// would; true when Bullet must look at the shape itself.
template <class Callback>
bool OfferBox(Callback& cb, const SweepPath& path, const btBroadphaseProxy* proxy) {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    btScalar t;
    btVector3 n, p;
    switch (SweepBoxObject(obj, path.from, path.to, path.radius, t, n, p)) {
    case BoxSweep::Unknown:
        return true;
    case BoxSweep::Miss:
        return false;
    case BoxSweep::Hit:
        break;
    }
    if (t < cb.m_closestHitFraction) {
        btCollisionWorld::LocalConvexResult result(obj, nullptr, n, p, t);
        cb.addSingleResult(result, true);
    }
    return false;
}

struct SweepFirst : Filtered<btCollisionWorld::ConvexResultCallback> {
    SweepFirst(const BulletWorld& i, uint32_t m, bool t, const SweepPath& p)
        : Filtered(i, m, t), path(p) {}
    SweepPath path;
    int slot = -1;
    btVector3 normal, point;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (path.Entry(proxy) > m_closestHitFraction || !Filtered::needsCollision(proxy)) return false;
        return OfferBox(const_cast<SweepFirst&>(*this), path, proxy);
    }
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
    SweepPath path;
    SweepAll(const BulletWorld& i, uint32_t m, bool t, RaycastHit* o, int cap, float len,
             const SweepPath& p)
        : Filtered(i, m, t), out(o), capacity(cap), length(len), path(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (count >= capacity || path.Entry(proxy) > 1 || !Filtered::needsCollision(proxy)) return false;
        return OfferBox(const_cast<SweepAll&>(*this), path, proxy);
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
    BulletWorld& im = BulletWorld::Of(world);
    im.FlushBodies();
    // Bullet walks its tree for the whole segment however near the first hit is, so a long ray
    // goes out in lengthening pieces; the first piece with a hit holds the nearest one.
    const btVector3 step = (c.to - c.from) / btScalar(c.length);
    btScalar start = 0, piece = 3;
    while (start < c.length) {
        const btScalar end = std::min<btScalar>(c.length, start + piece);
        const btVector3 from = c.from + step * start, to = c.from + step * end;
        RayFirst cb(im, layerMask, triggers == QueryTriggers::Collide, from, to);
        im.bt->rayTest(from, to, cb);
        if (cb.slot >= 0) {
            const btScalar along = start + (end - start) * cb.m_closestHitFraction;
            Fill(hit, im, cb.slot, from.lerp(to, cb.m_closestHitFraction), cb.normal, along / c.length,
                 c.length);
            return true;
        }
        start = end;
        piece *= 2;
    }
    return false;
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
    BulletWorld& im = BulletWorld::Of(world);
    im.FlushBodies();
    RayAll cb(im, layerMask, triggers == QueryTriggers::Collide, hits, capacity, c);
    im.bt->rayTest(c.from, c.to, cb);
    return cb.count;
}

bool SphereCast(World& world, const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers) {
    const Cast c = MakeCast(origin, direction, maxDistance);
    if (!c.ok || !(radius > 0) || !std::isfinite(radius)) return false;
    BulletWorld& im = BulletWorld::Of(world);
    im.FlushBodies();
    const btSphereShape sphere(radius);
    SweepFirst cb(im, layerMask, triggers == QueryTriggers::Collide, SweepPath(c.from, c.to, radius));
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
    BulletWorld& im = BulletWorld::Of(world);
    im.FlushBodies();
    const btSphereShape sphere(radius);
    SweepAll cb(im, layerMask, triggers == QueryTriggers::Collide, hits, capacity, c.length,
                SweepPath(c.from, c.to, radius));
    im.bt->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), c.from),
                           btTransform(btQuaternion::getIdentity(), c.to), cb, 0);
    return cb.count;
}

} // namespace engine::physics
