// The physics world's lifetime, shared helpers and the facade's small accessors.
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

// NaN and infinity have to be kept out of Bullet, where one bad pose spreads through bounds and
// solver results. The callers respond by leaving the old value in place.
bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

void RefusePhysics(const GameObject& go, const char* component, const std::string& why) {
    log::Error(go.world(), "physics: object '" + go.GetPath() + "': " + component + " refused: " + why);
}

// Starts at the collider's own object and climbs, so the nearest usable body wins. Inactive
// objects and disabled or dying bodies are passed over without ending the search, and null means
// the collider has no body.
Rigidbody* FindAttachedBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!go.activeInHierarchy()) continue;
        for (const auto& comp : go.components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->enabled() && !rb->isDestroying())
                return rb;
    }
    return nullptr;
}

// Decides from flags packed into the third user index: bit 0 marks a trigger, bits 1 and 2 hold
// the mobility, bit 3 lets a trigger meet static geometry, and the bits from 4 up tag the owning
// body, with 0 for none. A value of 36 reads as no trigger, mobility 2, body tag 2. Code that
// packs the flags and pairCounts must keep to the same layout.
bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const int fa = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex3();
    const int fb = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex3();
    const bool trigger = (fa | fb) & 1;
    const int ma = (fa >> 1) & 3, mb = (fb >> 1) & 3;
    if (ma == 0 && mb == 0) return false; // two static shapes never meet
    // Without a trigger only a dynamic body makes contact; a trigger needs anything that moves.
    if (!trigger && ma != int(Mobility::Dynamic) && mb != int(Mobility::Dynamic)) return false;
    // Static geometry is for the bodies that move against it; a trigger meets it only where its
    // layer asks for that, which keeps a wide sensor from pairing with every wall in reach.
    if (ma == 0 && !(fa & 1) && (fb & 1) && !(fb & 8)) return false;
    if (mb == 0 && !(fb & 1) && (fa & 1) && !(fa & 8)) return false;
    const int ba = fa >> 4, bb = fb >> 4;
    // Tag 0 against 0 passes, since neither belongs to a body; 3 against 5 passes and 3 against 3
    // is refused.
    return ba == 0 || ba != bb; // a body's own triggers do not see the body
}

// ---------------------------------------------------------------------------------------------

BulletWorld::BulletWorld(World& w) : world(w) {
    UseBulletBlockPool();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The Bullet world keeps plain pointers to these four and owns none of them, so they have to
    // outlive it.
    bt = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                   config.get());
    bt->setGravity(gravity);
    // Bullet asks the filter when a pair is first formed, so it is installed before any object is
    // added. A later change of flags does not by itself re-examine existing pairs.
    bt->getPairCache()->setOverlapFilterCallback(&filter);
    // Static shapes get their bounds refreshed when they move, not every step.
    bt->setForceUpdateAllAabbs(false);
    // Starting capacities, not limits; the vectors still grow past them.
    colliders.reserve(1024);
    bodies.reserve(128);
    joints.reserve(64);
    pendingBodies.reserve(128);
    watches.reserve(1024);
    current.reserve(1024);
    previous.reserve(1024);
    events.reserve(512);
}

// Constraints go first because they refer to bodies. Objects and bodies are then taken out while
// the Bullet world still exists, so it holds no pointers to them when the slots are freed.
BulletWorld::~BulletWorld() {
    for (JointSlot& j : joints)
        DestroyConstraint(j);
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].object) bt->removeCollisionObject(colliders[i].object.get());
    for (BodySlot& b : bodies)
        if (b.inBullet) bt->removeRigidBody(b.body.get());
}

BulletWorld& BulletWorld::Of(World& w) {
    return w.physics().impl();
}

// --- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : m_World(world), m_Impl(std::make_unique<BulletWorld>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const {
    return ToVec(m_Impl->gravity);
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    BulletWorld& im = *m_Impl;
    // A gravity that isn't finite is ignored and the old one stays.
    if (!IsFinite(g)) return;
    im.gravity = ToBt(g);
    im.bt->setGravity(im.gravity);
    // Bullet's own setGravity passes the value on to active bodies and skips sleeping ones.
    // Setting it here as well, and waking them, lets a resting body respond to the change.
    for (BodySlot& b : im.bodies)
        if (b.rb && b.rb->useGravity() && !b.rb->isKinematic()) {
            b.body->setGravity(im.gravity);
            b.body->activate(true);
        }
}

// Counts broadphase pairs, meaning overlapping bounds that passed the filter, whether or not the
// shapes touch.
PhysicsWorld::PairCounts PhysicsWorld::pairCounts() const {
    PairCounts out;
    btOverlappingPairCache* cache = m_Impl->bt->getPairCache();
    const btBroadphasePair* all = cache->getOverlappingPairArrayPtr();
    out.pairs = cache->getNumOverlappingPairs();
    for (int i = 0; i < out.pairs; ++i) {
        const int fa = static_cast<const btCollisionObject*>(all[i].m_pProxy0->m_clientObject)->getUserIndex3();
        const int fb = static_cast<const btCollisionObject*>(all[i].m_pProxy1->m_clientObject)->getUserIndex3();
        if (!((fa | fb) & 1)) continue;
        ++out.triggerPairs;
        auto isStatic = [](int f) { return !(f & 1) && ((f >> 1) & 3) == int(Mobility::Static); };
        // The or yields a single 0 or 1, so a pair adds at most one. A trigger that doesn't move
        // isn't static in this sense, because isStatic rejects the trigger bit.
        out.triggerStaticPairs += isStatic(fa) || isStatic(fb);
    }
    return out;
}

// Slots outlive their colliders and can be empty, so the filled ones are counted instead of taking
// the vector's size.
int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (const ColliderSlot& c : m_Impl->colliders)
        n += c.collider != nullptr;
    return n;
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (const BodySlot& b : m_Impl->bodies)
        n += b.rb != nullptr;
    return n;
}

} // namespace engine::physics
