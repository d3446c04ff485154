// Rigidbodies in the physics world: the compound of their colliders, mass and flags.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

Mobility BulletWorld::MobilityOf(const BodySlot& b) const {
    return b.rb->isKinematic() ? Mobility::Kinematic : Mobility::Dynamic;
}

void BulletWorld::AddBody(Rigidbody& rb) {
    if (rb.m_Slot >= 0) return;
    const Transform& t = rb.transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!IsFinite(p) || !IsFinite(q)) {
        RefusePhysics(rb.gameObject(), "Rigidbody", "its position or rotation is not a finite number");
        return;
    }
    const std::string why = rb.Problem();
    if (!why.empty()) {
        RefusePhysics(rb.gameObject(), "Rigidbody", why);
        return;
    }
    const int slot = AllocateSlot(bodies, freeBodies);
    BodySlot& b = bodies[slot];
    b.rb = &rb;
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &emptyShape);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(-1);
    b.body->setUserIndex2(slot);
    b.body->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.position = p;
    b.rotation = q;
    b.watch = Watch(rb.transform());
    watches[b.watch].body = slot;
    rb.m_Slot = slot;

    // Take over the colliders below that now move with this body.
    std::vector<Collider*> found;
    rb.gameObject().GetComponentsInChildren<Collider>(found);
    for (Collider* c : found) {
        if (c->m_Slot < 0 || FindAttachedBody(*c) != &rb) continue;
        ColliderSlot& cs = colliders[c->m_Slot];
        if (cs.character || cs.isMesh) continue;
        if (cs.trigger) {
            bt->removeCollisionObject(cs.object.get());
            MakeStandalone(c->m_Slot, slot);
            continue;
        }
        if (cs.object) {
            DropObjectIgnores(cs.object.get());
            bt->removeCollisionObject(cs.object.get());
            cs.object.reset();
        } else if (cs.body >= 0) {
            RemoveFromBullet(c->m_Slot); // a nearer body took over from a farther one
        }
        b.children.push_back(c->m_Slot);
        cs.body = slot;
        SetAttachedBody(c->m_Slot, slot);
        b.compound->addChildShape(btTransform::getIdentity(), cs.shape.get());
    }
    RefreshBody(slot);
    b.body->setLinearVelocity(ToBt(rb.m_PendingVelocity));
    b.body->setAngularVelocity(ToBt(rb.m_PendingAngularVelocity));
    for (int child : b.children)
        ApplyIgnores(child);
    // Joints waiting for this body are built at the next step.
}

void BulletWorld::AttachChild(int body, int slot) {
    BodySlot& b = bodies[body];
    ColliderSlot& cs = colliders[slot];
    if (cs.object) {
        DropObjectIgnores(cs.object.get());
        bt->removeCollisionObject(cs.object.get());
        cs.object.reset();
    }
    cs.body = body;
    SetAttachedBody(slot, body);
    b.children.push_back(slot);
    b.compound->addChildShape(btTransform::getIdentity(), cs.shape.get());
    RefreshBody(body);
    ApplyIgnores(slot);
}

// A body that moves farther in one step than half its thinnest side could pass through a wall
// between two steps; past that, Bullet sweeps a sphere inside it along the move and stops it at
// the first hit. Slower moves cost nothing.
void BulletWorld::SetContinuousCollision(btRigidBody& body, bool on) {
    if (!on) {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
        return;
    }
    btVector3 lo, hi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    const btScalar half = btScalar(0.5) * std::min({size.x(), size.y(), size.z()});
    // Not below 5 cm a step (2.5 m/s): slower bodies cannot cross a wall, and a body at rest on
    // something must not be swept against it.
    body.setCcdMotionThreshold(std::max(half, kContinuousCollisionMinMotion));
    body.setCcdSweptSphereRadius(btScalar(0.8) * half);
}

void BulletWorld::RefreshBody(int slot) {
    BodySlot& b = bodies[slot];
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    if (b.inBullet) bt->removeRigidBody(body);
    b.inBullet = false;

    // Child poses relative to the body, and the shape: the compound, or nothing to hit.
    const Transform& bt_ = rb.transform();
    const Quat bodyRot = bt_.rotation();
    const Vec3 bodyPos = bt_.position();
    const Quat inv = glm::inverse(bodyRot);
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderSlot& cs = colliders[b.children[i]];
        const btTransform world = ColliderPose(*cs.collider, cs.scale);
        const Quat localRot = inv * ToQuat(world.getRotation());
        const Vec3 localPos = inv * (ToVec(world.getOrigin()) - bodyPos);
        b.compound->updateChildTransform(static_cast<int>(i), btTransform(ToBt(localRot), ToBt(localPos)),
                                         false);
    }
    b.compound->recalculateLocalAabb();
    const bool hasShape = !b.children.empty();
    // One collider right at the body's origin (the usual item) skips the compound: cheaper
    // contacts, and Bullet allocates nothing when such a body meets something new.
    bool single = b.children.size() == 1;
    if (single) {
        const btTransform& local = b.compound->getChildTransform(0);
        single = local.getOrigin().length2() < btScalar(1e-12) &&
                 std::abs(std::abs(local.getRotation().w()) - 1) < btScalar(1e-6);
    }
    btCollisionShape* shape = !hasShape ? static_cast<btCollisionShape*>(&emptyShape)
                              : single  ? b.compound->getChildShape(0)
                                        : static_cast<btCollisionShape*>(b.compound.get());
    body->setCollisionShape(shape);

    const Mobility m = MobilityOf(b);
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (m == Mobility::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!hasShape) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);
    if (m == Mobility::Kinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(1, 1, 1);
        if (hasShape)
            shape->calculateLocalInertia(rb.m_Mass, inertia);
        else
            inertia *= rb.m_Mass * 0.1f;
        body->setMassProps(rb.m_Mass, inertia);
        body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    SetContinuousCollision(*body, hasShape && m == Mobility::Dynamic && rb.m_ContinuousCollision);
    body->setGravity(rb.m_UseGravity && m == Mobility::Dynamic ? gravity : btVector3(0, 0, 0));
    body->setDamping(0, 0); // drag is applied per step in the engine's own form
    body->updateInertiaTensor();
    // Back into Bullet before anything reads it: a body spawned with its colliders one by one
    // enters the broadphase once, not once per collider.
    if (!b.pending) {
        b.pending = true;
        pendingBodies.push_back(slot);
    }
    // Refreshing the object dropped its broadphase pairs; the filter reads the new flags.
    for (int i : b.attached) {
        ColliderSlot& cs = colliders[i];
        if (cs.object) {
            Mobility tm = m == Mobility::Dynamic ? Mobility::Kinematic : m;
            cs.object->setUserIndex3(PackFilter(cs.trigger, tm, slot, cs.object->getUserIndex3() & 8));
        }
    }
}

void BulletWorld::AddPendingBodies() {
    for (const int slot : pendingBodies) {
        BodySlot& b = bodies[slot];
        if (!b.pending) continue; // removed, or a second entry for a reused slot
        b.pending = false;
        btRigidBody* body = b.body.get();
        // A shapeless body still falls but meets nothing.
        bt->addRigidBody(body, btBroadphaseProxy::DefaultFilter,
                         b.children.empty() ? 0 : int(btBroadphaseProxy::AllFilter));
        body->setUserIndex3(PackFilter(false, MobilityOf(b), slot));
        b.inBullet = true;
    }
    pendingBodies.clear();
}

void BulletWorld::DropBodyObject(int slot) {
    BodySlot& b = bodies[slot];
    if (b.inBullet) bt->removeRigidBody(b.body.get());
    b.inBullet = false;
    b.pending = false;
    DropObjectIgnores(b.body.get());
}

void BulletWorld::RemoveBody(Rigidbody& rb) {
    const int slot = rb.m_Slot;
    if (slot < 0) return;
    BodySlot& b = bodies[slot];
    rb.m_PendingVelocity = ToVec(b.body->getLinearVelocity());
    rb.m_PendingAngularVelocity = ToVec(b.body->getAngularVelocity());
    ReleaseJointsOf(slot);
    DropBodyObject(slot);
    // Its colliders stay in the world: as static shapes, or with a farther body that takes them.
    std::vector<int> children = std::move(b.children);
    std::vector<int> attached = std::move(b.attached);
    b.children.clear();
    b.attached.clear();
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    b.rb = nullptr;
    b.body.reset();
    b.compound.reset();
    watches[b.watch].body = -1;
    ReleaseWatch(b.watch);
    b.watch = -1;
    rb.m_Slot = -1;
    freeBodies.push_back(slot);
    // Its triggers follow a farther body or stay where they are; its children are re-homed below.
    for (int i : attached) {
        ColliderSlot& cs = colliders[i];
        cs.attachedBody = -1;
        if (cs.collider) cs.collider->m_Body = nullptr;
        if (!cs.object) continue;
        bt->removeCollisionObject(cs.object.get());
        Rigidbody* other = FindAttachedBody(*cs.collider);
        MakeStandalone(i, other && other != &rb ? other->m_Slot : -1);
    }
    for (int child : children) {
        ColliderSlot& cs = colliders[child];
        cs.body = -1;
        Rigidbody* other = FindAttachedBody(*cs.collider);
        if (other == &rb) other = nullptr;
        if (other && other->m_Slot >= 0)
            AttachChild(other->m_Slot, child);
        else {
            MakeStandalone(child, -1);
            ApplyIgnores(child);
        }
    }
}

} // namespace engine::physics
