// The fixed step: moved transforms in, Bullet's step, moved bodies back out.
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

// Only what moved since the last step: statics that never move cost nothing here.
void BulletWorld::Sync() {
    FlushBodies();
    const std::vector<Transform*>& moved = world.movedTransforms();
    for (size_t i = 0; i < moved.size(); ++i) {
        const Transform* t = moved[i];
        if (!t) continue;
        // The watch key leads from a transform to the collider slots and the body slot that depend
        // on it; a body slot below zero means there is none.
        const WatchSlot& w = watches[static_cast<size_t>(t->watchKey())];
        for (int slot : w.colliders)
            SyncCollider(slot);
        if (w.body >= 0) SyncBody(w.body);
    }
    world.ClearMovedTransforms();
}

// Pushes a changed pose into Bullet. The stored position, rotation and scale are the last ones
// applied, and an exact match ends the work early.
void BulletWorld::SyncCollider(int slot) {
    ColliderSlot& cs = colliders[slot];
    if (!cs.collider || !cs.object) return;
    const Transform& t = cs.collider->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    const Vec3 s = t.lossyScale();
    if (p == cs.position && q == cs.rotation && s == cs.scale) return;
    if (!IsFinite(p) || !IsFinite(q) || !IsFinite(s)) return; // keep the last good pose
    // Scale is part of the shape, so moving the object isn't enough and Reshape takes over.
    if (s != cs.scale) {
        Reshape(*cs.collider);
        return;
    }
    cs.position = p;
    cs.rotation = q;
    // Only solid colliders without a body count towards the static bounds, so only their movement
    // makes the derived floor out of date.
    if (cs.attachedBody < 0 && !cs.trigger && !cs.character) staticBoundsStale = true;
    cs.object->setWorldTransform(ColliderPose(*cs.collider, s));
    // Bullet is told not to refresh all bounds each step, so without this call the broadphase
    // would go on testing the old place.
    bt->updateSingleAabb(cs.object.get());
}

void BulletWorld::SyncBody(int slot) {
    BodySlot& b = bodies[slot];
    if (!b.rb || !b.inBullet) return;
    const Transform& t = b.rb->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!IsFinite(p) || !IsFinite(q)) return;
    // A transform still at the pose WriteBack stored ends here, so the simulation's own result
    // isn't taken for a teleport.
    if (p == b.position && q == b.rotation) return;
    b.position = p;
    b.rotation = q;
    btRigidBody* body = b.body.get();
    body->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
    // A kinematic body keeps its old interpolation transform, because Bullet works out its
    // velocity from the difference between that and the new pose during the step.
    if (!b.rb->isKinematic()) {
        // Moved by the game: a teleport.
        body->setInterpolationWorldTransform(body->getWorldTransform());
        body->activate(true);
    }
    bt->updateSingleAabb(body);
}

void BulletWorld::WriteBack() {
    for (BodySlot& b : bodies) {
        // Sleeping bodies have not moved, and kinematic ones are driven by their transforms, so
        // neither is written back.
        if (!b.rb || !b.inBullet || b.rb->isKinematic() || !b.body->isActive()) continue;
        const btTransform& w = b.body->getWorldTransform();
        b.position = ToVec(w.getOrigin());
        b.rotation = ToQuat(w.getRotation());
        Transform& t = b.rb->transform();
        t.SetPosition(b.position);
        t.SetRotation(b.rotation);
        // What the transform reads back can differ in the last bits; remember that instead.
        b.position = t.position();
        b.rotation = t.rotation();
    }
}

// A floor set by the game wins. Otherwise it lies kFloorMargin below the lowest static collider,
// and with neither it is minus infinity, which CatchFallen takes as no floor at all.
float BulletWorld::Floor() {
    if (hasOwnFloor) return ownFloor;
    if (staticBoundsStale) FindStaticBounds();
    return hasStaticBounds ? staticMin.y - PhysicsWorld::kFloorMargin : -std::numeric_limits<float>::infinity();
}

// Returns fallen dynamic bodies to their start pose. It tests the position stored by WriteBack, so
// it has to run after it.
void BulletWorld::CatchFallen() {
    const float floor = Floor();
    if (floor == -std::numeric_limits<float>::infinity()) return;
    for (BodySlot& b : bodies) {
        if (!b.rb || !b.inBullet || b.rb->isKinematic() || !(b.position.y < floor)) continue;
        Rigidbody& rb = *b.rb;
        ++rb.m_Returns;
        log::Warning(world, rb.gameObject().GetPath() + ": fell below the level's floor; put back where it started");
        Transform& t = rb.transform();
        t.SetPosition(rb.m_StartPosition);
        t.SetRotation(rb.m_StartRotation);
        // Storing what the transform reads back makes the next SyncBody see no change.
        b.position = t.position();
        b.rotation = t.rotation();
        btRigidBody* body = b.body.get();
        body->setWorldTransform(btTransform(ToBt(b.rotation), ToBt(b.position)));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        // Without this the body would arrive with the speed it gained while falling.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->activate(true);
        bt->updateSingleAabb(body);
    }
}

void BulletWorld::FindStaticBounds() {
    staticBoundsStale = false;
    hasStaticBounds = false;
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    for (const ColliderSlot& cs : colliders) {
        if (!cs.collider || !cs.object || cs.trigger || cs.character || cs.attachedBody >= 0) continue;
        btVector3 a, b;
        cs.object->getCollisionShape()->getAabb(cs.object->getWorldTransform(), a, b);
        // The first shape sets the box outright. Growing it from the zero start values would pull
        // in the origin: a level spanning y 50 to 60 would get a minimum of 0.
        if (!hasStaticBounds) {
            lo = a;
            hi = b;
            hasStaticBounds = true;
        } else {
            lo.setMin(a);
            hi.setMax(b);
        }
    }
    staticMin = ToVec(lo);
    staticMax = ToVec(hi);
}

// Recomputes the box if a static collider has changed since. With no static colliders it returns
// false and both corners are zero.
bool PhysicsWorld::StaticBounds(Vec3& min, Vec3& max) const {
    if (m_Impl->staticBoundsStale) m_Impl->FindStaticBounds();
    min = m_Impl->staticMin;
    max = m_Impl->staticMax;
    return m_Impl->hasStaticBounds;
}

float PhysicsWorld::floorHeight() const {
    return m_Impl->Floor();
}

// An infinite or NaN height removes the game's own floor, and the derived one applies again.
void PhysicsWorld::SetFloorHeight(float height) {
    m_Impl->hasOwnFloor = std::isfinite(height);
    m_Impl->ownFloor = m_Impl->hasOwnFloor ? height : 0.f;
}

bool PhysicsWorld::hasOwnFloor() const {
    return m_Impl->hasOwnFloor;
}

void PhysicsWorld::SyncTransforms() {
    m_Impl->Sync();
}

// Order matters here: transforms go in before the solver runs, bodies come out before the floor
// check, and events are collected from the manifolds this step has just updated.
void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(dt > 0)) return;
    BulletWorld& im = *m_Impl;
    im.lastDt = dt;
    im.Sync();
    // Drag in its usual game form: each step the velocity loses drag * dt of itself.
    for (BodySlot& b : im.bodies) {
        // Dividing by 1 + drag * dt keeps the factor between 0 and 1 however large the drag. With
        // drag 2 and dt 0.02 it is 1 / 1.04, about 0.96, while a plain 1 - drag * dt would turn
        // negative once the product passed 1.
        if (!b.rb || !b.inBullet || b.rb->isKinematic()) continue;
        btRigidBody* body = b.body.get();
        if (b.rb->m_Drag > 0)
            body->setLinearVelocity(body->getLinearVelocity() * (1 / (1 + b.rb->m_Drag * dt)));
        if (b.rb->m_AngularDrag > 0)
            body->setAngularVelocity(body->getAngularVelocity() * (1 / (1 + b.rb->m_AngularDrag * dt)));
    }
    im.StepJoints(dt);
    // Recorded after drag and joints, so that collision events report the speed the solver was
    // given.
    for (BodySlot& b : im.bodies)
        if (b.rb && b.inBullet) b.velocityBefore = b.body->getLinearVelocity();
    // Zero substeps makes Bullet advance by exactly dt in one step, with no splitting and no
    // remainder carried over.
    im.bt->stepSimulation(dt, 0);
    im.WriteBack();
    im.CatchFallen();
    im.CheckJoints();
    im.CollectEvents();
    im.TidyBroadphase();
}

// Resting shapes reach Bullet's tree of them one by one, which leaves it deep after a level
// loads and makes every later insert and query pay; rebuilt whole once it has grown by a quarter.
void BulletWorld::TidyBroadphase() {
    btDbvt& resting = broadphase->m_sets[1];
    // Integer form of the one-quarter test: after a rebuild at 1000 leaves, 1249 gives 4996 < 5000
    // and waits, while 1250 reaches 5000 and rebuilds. Trees under 64 leaves are left alone.
    if (resting.m_leaves < 64 || resting.m_leaves * 4 < restingLeavesTidied * 5) return;
    resting.optimizeTopDown();
    restingLeavesTidied = resting.m_leaves;
}

} // namespace engine::physics
