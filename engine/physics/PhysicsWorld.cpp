#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

namespace {

// Contacts this close still count as touching, so a resting body does not flicker in and out.
constexpr btScalar kCollisionSlop = 0.01f;

uint64_t PairKey(int a, int b) {
    const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
    return (uint64_t(lo) << 32) | hi;
}

template <class Slot>
int Allocate(std::vector<Slot>& slots, std::vector<int>& free) {
    if (!free.empty()) {
        const int i = free.back();
        free.pop_back();
        return i;
    }
    slots.emplace_back();
    return static_cast<int>(slots.size()) - 1;
}

} // namespace

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

void RefusePhysics(const GameObject& go, const char* component, const std::string& why) {
    log::Error(go.world(), "physics: object '" + go.GetPath() + "': " + component + " refused: " + why);
}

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

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const int fa = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex3();
    const int fb = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex3();
    const bool trigger = (fa | fb) & 1;
    const int ma = (fa >> 1) & 3, mb = (fb >> 1) & 3;
    if (ma == 0 && mb == 0) return false; // two static shapes never meet
    // Without a trigger only a dynamic body makes contact; a trigger needs anything that moves.
    if (!trigger && ma != int(Mobility::Dynamic) && mb != int(Mobility::Dynamic)) return false;
    const int ba = fa >> 4, bb = fb >> 4;
    return ba == 0 || ba != bb; // a body's own triggers do not see the body
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(World& w) : world(w) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    bt = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                   config.get());
    bt->setGravity(gravity);
    bt->getPairCache()->setOverlapFilterCallback(&filter);
    // Static shapes get their bounds refreshed when they move, not every step.
    bt->setForceUpdateAllAabbs(false);
    colliders.reserve(1024);
    bodies.reserve(128);
    joints.reserve(64);
    current.reserve(1024);
    previous.reserve(1024);
    events.reserve(512);
}

PhysicsWorld::Impl::~Impl() {
    for (JointSlot& j : joints)
        DestroyConstraint(j);
    for (size_t i = 0; i < colliders.size(); ++i)
        if (colliders[i].object) bt->removeCollisionObject(colliders[i].object.get());
    for (BodySlot& b : bodies)
        if (b.inBullet) bt->removeRigidBody(b.body.get());
}

PhysicsWorld::Impl& PhysicsWorld::Impl::Of(World& w) {
    return w.physics().impl();
}

// --- Colliders --------------------------------------------------------------------------------

bool PhysicsWorld::Impl::BuildShape(ColliderSlot& s, const ShapeDesc& d, const Vec3& scale) {
    const Vec3 a = glm::abs(scale);
    const float maxScale = std::max(a.x, std::max(a.y, a.z));
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        const Vec3 h = d.halfExtents * a;
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        // The default margin would round off boxes thinner than it.
        box->setMargin(std::min<btScalar>(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
        s.shape = std::move(box);
        break;
    }
    case ShapeDesc::Kind::Sphere:
        s.shape = std::make_unique<btSphereShape>(d.radius * maxScale);
        break;
    case ShapeDesc::Kind::Capsule: {
        const int ax = d.axis;
        const float along = a[ax];
        const float across = std::max(a[(ax + 1) % 3], a[(ax + 2) % 3]);
        const float r = d.radius * across;
        const float cyl = std::max(0.f, d.height * along - 2 * r);
        if (ax == 0)
            s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (ax == 2)
            s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else
            s.shape = std::make_unique<btCapsuleShape>(r, cyl);
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        auto mesh = std::make_unique<btTriangleMesh>();
        const auto& v = *d.vertices;
        const auto& idx = *d.indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            mesh->addTriangle(ToBt(v[idx[i]] * scale), ToBt(v[idx[i + 1]] * scale),
                              ToBt(v[idx[i + 2]] * scale));
        s.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        s.mesh = std::move(mesh);
        break;
    }
    }
    return true;
}

btTransform PhysicsWorld::Impl::ColliderPose(const Collider& c, const Vec3& scale) const {
    const Transform& t = c.transform();
    const Quat q = t.rotation();
    const Vec3 origin = t.position() + q * (c.center() * scale);
    return btTransform(ToBt(q), ToBt(origin));
}

btCollisionObject* PhysicsWorld::Impl::BulletObjectOf(int slot) const {
    const ColliderSlot& s = colliders[slot];
    if (s.object) return s.object.get();
    if (s.body >= 0) return bodies[s.body].body.get();
    return nullptr;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (c.m_Slot >= 0) return;
    const char* kind = c.GetType() ? c.GetType()->name.data() : "Collider";
    ShapeDesc d;
    std::string why;
    if (!c.Describe(d, why)) {
        if (!why.empty()) RefusePhysics(c.gameObject(), kind, why);
        return;
    }
    const Transform& t = c.transform();
    const Vec3 p = t.position(), s = t.lossyScale();
    const Quat q = t.rotation();
    if (!IsFinite(p) || !IsFinite(q) || !IsFinite(s)) {
        RefusePhysics(c.gameObject(), kind, "its position, rotation or scale is not a finite number");
        return;
    }
    if (s.x == 0 || s.y == 0 || s.z == 0) {
        RefusePhysics(c.gameObject(), kind, "its scale is zero on an axis");
        return;
    }
    const int slot = Allocate(colliders, freeColliders);
    ColliderSlot& cs = colliders[slot];
    cs.collider = &c;
    cs.id = c.GetId();
    cs.trigger = c.isTrigger();
    cs.character = dynamic_cast<CharacterBody*>(&c) != nullptr;
    cs.isMesh = d.kind == ShapeDesc::Kind::Mesh;
    cs.position = p;
    cs.rotation = q;
    cs.scale = s;
    BuildShape(cs, d, s);
    c.m_Slot = slot;

    Rigidbody* rb = cs.character || cs.isMesh ? nullptr : FindAttachedBody(c);
    if (rb && rb->m_Slot >= 0 && !cs.trigger)
        AttachChild(rb->m_Slot, slot);
    else
        MakeStandalone(slot, rb ? rb->m_Slot : -1);
    ApplyIgnores(slot);
}

void PhysicsWorld::Impl::MakeStandalone(int slot, int attachedBody) {
    ColliderSlot& cs = colliders[slot];
    cs.body = -1;
    cs.attachedBody = attachedBody;
    if (!cs.object) cs.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = cs.object.get();
    o->setCollisionShape(cs.shape.get());
    o->setWorldTransform(ColliderPose(*cs.collider, cs.scale));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    o->setUserIndex(slot);
    o->setUserIndex2(-1);
    Mobility m = Mobility::Static;
    if (cs.character)
        m = Mobility::Kinematic;
    else if (attachedBody >= 0)
        m = MobilityOf(bodies[attachedBody]);
    if (cs.trigger && m == Mobility::Dynamic) m = Mobility::Kinematic; // it follows its body's transform
    o->setUserIndex3(PackFilter(cs.trigger, m, attachedBody));
    int flags = o->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |=
        m == Mobility::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    // Moving shapes and triggers stay awake; plain static shapes sleep so the step skips their bounds.
    o->forceActivationState(m == Mobility::Static && !cs.trigger ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    bt->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::RemoveFromBullet(int slot) {
    ColliderSlot& cs = colliders[slot];
    if (cs.object) {
        DropObjectIgnores(cs.object.get());
        bt->removeCollisionObject(cs.object.get());
    } else if (cs.body >= 0) {
        BodySlot& b = bodies[cs.body];
        auto it = std::find(b.children.begin(), b.children.end(), slot);
        if (it != b.children.end()) {
            const size_t index = static_cast<size_t>(it - b.children.begin());
            // Bullet moves the last child into the removed one's place; mirror that.
            b.compound->removeChildShapeByIndex(static_cast<int>(index));
            b.children[index] = b.children.back();
            b.children.pop_back();
        }
        const int body = cs.body;
        cs.body = -1;
        RefreshBody(body);
    }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    const int slot = c.m_Slot;
    if (slot < 0) return;
    RemoveFromBullet(slot);
    PurgePairs(slot);
    ColliderSlot& cs = colliders[slot];
    cs.object.reset();
    cs.shape.reset();
    cs.mesh.reset();
    cs.collider = nullptr;
    cs.id = {};
    cs.body = cs.attachedBody = -1;
    c.m_Slot = -1;
    freeColliders.push_back(slot);
}

void PhysicsWorld::Impl::Reshape(Collider& c) {
    const int slot = c.m_Slot;
    if (slot < 0) return;
    ColliderSlot& cs = colliders[slot];
    ShapeDesc d;
    std::string why;
    if (!c.Describe(d, why)) {
        RefusePhysics(c.gameObject(), c.GetType() ? c.GetType()->name.data() : "Collider", why);
        return;
    }
    const Vec3 s = c.transform().lossyScale();
    if (!IsFinite(s) || s.x == 0 || s.y == 0 || s.z == 0) return;
    // Out of Bullet, new shape, back in: the slot and its touching pairs stay, so no trigger
    // sees the collider leave and come back.
    const int body = cs.body;
    const int attached = cs.attachedBody;
    if (cs.object)
        bt->removeCollisionObject(cs.object.get());
    else if (body >= 0) {
        BodySlot& b = bodies[body];
        auto it = std::find(b.children.begin(), b.children.end(), slot);
        const size_t index = static_cast<size_t>(it - b.children.begin());
        b.compound->removeChildShapeByIndex(static_cast<int>(index));
        b.children[index] = b.children.back();
        b.children.pop_back();
        cs.body = -1;
    }
    std::unique_ptr<btCollisionShape> oldShape = std::move(cs.shape);
    std::unique_ptr<btTriangleMesh> oldMesh = std::move(cs.mesh);
    cs.trigger = c.isTrigger();
    cs.scale = s;
    cs.position = c.transform().position();
    cs.rotation = c.transform().rotation();
    BuildShape(cs, d, s);
    if (body >= 0 && !cs.trigger) {
        AttachChild(body, slot);
    } else {
        if (body >= 0) RefreshBody(body);
        MakeStandalone(slot, body >= 0 ? body : attached);
        ApplyIgnores(slot);
    }
}

void PhysicsWorld::Impl::ForgetCollider(Collider& c) {
    const ObjectId id = c.GetId();
    ignored.erase(std::remove_if(ignored.begin(), ignored.end(),
                                 [id](const IgnoredPair& p) { return p.a == id || p.b == id; }),
                  ignored.end());
}

// --- Bodies -----------------------------------------------------------------------------------

Mobility PhysicsWorld::Impl::MobilityOf(const BodySlot& b) const {
    return b.rb->isKinematic() ? Mobility::Kinematic : Mobility::Dynamic;
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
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
    const int slot = Allocate(bodies, freeBodies);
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
        cs.attachedBody = slot;
        b.compound->addChildShape(btTransform::getIdentity(), cs.shape.get());
    }
    RefreshBody(slot);
    b.body->setLinearVelocity(ToBt(rb.m_PendingVelocity));
    b.body->setAngularVelocity(ToBt(rb.m_PendingAngularVelocity));
    for (int child : b.children)
        ApplyIgnores(child);
    // Joints waiting for this body are built at the next step.
}

void PhysicsWorld::Impl::AttachChild(int body, int slot) {
    BodySlot& b = bodies[body];
    ColliderSlot& cs = colliders[slot];
    if (cs.object) {
        DropObjectIgnores(cs.object.get());
        bt->removeCollisionObject(cs.object.get());
        cs.object.reset();
    }
    cs.body = body;
    cs.attachedBody = body;
    b.children.push_back(slot);
    b.compound->addChildShape(btTransform::getIdentity(), cs.shape.get());
    RefreshBody(body);
    ApplyIgnores(slot);
}

void PhysicsWorld::Impl::RefreshBody(int slot) {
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
    body->setGravity(rb.m_UseGravity && m == Mobility::Dynamic ? gravity : btVector3(0, 0, 0));
    body->setDamping(0, 0); // drag is applied per step in the engine's own form
    body->updateInertiaTensor();
    // A shapeless body still falls but meets nothing.
    bt->addRigidBody(body, btBroadphaseProxy::DefaultFilter,
                     hasShape ? int(btBroadphaseProxy::AllFilter) : 0);
    body->setUserIndex3(PackFilter(false, m, slot));
    b.inBullet = true;
    // Refreshing the object dropped its broadphase pairs; the filter reads the new flags.
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderSlot& cs = colliders[i];
        if (cs.collider && cs.object && cs.attachedBody == slot) {
            Mobility tm = m == Mobility::Dynamic ? Mobility::Kinematic : m;
            cs.object->setUserIndex3(PackFilter(cs.trigger, tm, slot));
        }
    }
}

void PhysicsWorld::Impl::DropBodyObject(int slot) {
    BodySlot& b = bodies[slot];
    if (b.inBullet) bt->removeRigidBody(b.body.get());
    b.inBullet = false;
    DropObjectIgnores(b.body.get());
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    const int slot = rb.m_Slot;
    if (slot < 0) return;
    BodySlot& b = bodies[slot];
    rb.m_PendingVelocity = ToVec(b.body->getLinearVelocity());
    rb.m_PendingAngularVelocity = ToVec(b.body->getAngularVelocity());
    ReleaseJointsOf(slot);
    DropBodyObject(slot);
    // Its colliders stay in the world: as static shapes, or with a farther body that takes them.
    std::vector<int> children = std::move(b.children);
    b.children.clear();
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    b.rb = nullptr;
    b.body.reset();
    b.compound.reset();
    rb.m_Slot = -1;
    freeBodies.push_back(slot);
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
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderSlot& cs = colliders[i];
        if (cs.collider && cs.object && cs.attachedBody == slot) {
            bt->removeCollisionObject(cs.object.get());
            Rigidbody* other = FindAttachedBody(*cs.collider);
            MakeStandalone(static_cast<int>(i), other && other != &rb ? other->m_Slot : -1);
        }
    }
}

// --- Ignored pairs ----------------------------------------------------------------------------

void PhysicsWorld::Impl::SetObjectsIgnore(btCollisionObject* a, btCollisionObject* b, bool ignore) {
    if (!a || !b || a == b) return;
    auto same = [a, b](const std::pair<btCollisionObject*, btCollisionObject*>& p) {
        return (p.first == a && p.second == b) || (p.first == b && p.second == a);
    };
    auto it = std::find_if(ignoredObjects.begin(), ignoredObjects.end(), same);
    if (ignore == (it != ignoredObjects.end())) return;
    a->setIgnoreCollisionCheck(b, ignore);
    b->setIgnoreCollisionCheck(a, ignore);
    if (ignore)
        ignoredObjects.emplace_back(a, b);
    else
        ignoredObjects.erase(it);
    // Drop the pair's cached contacts so the change shows at the next step.
    if (a->getBroadphaseHandle() && b->getBroadphaseHandle()) {
        btOverlappingPairCache* cache = bt->getPairCache();
        if (btBroadphasePair* pair = cache->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle()))
            if (pair->m_algorithm) {
                pair->m_algorithm->~btCollisionAlgorithm();
                dispatcher->freeCollisionAlgorithm(pair->m_algorithm);
                pair->m_algorithm = nullptr;
            }
    }
}

void PhysicsWorld::Impl::DropObjectIgnores(btCollisionObject* obj) {
    for (size_t i = 0; i < ignoredObjects.size();) {
        auto [a, b] = ignoredObjects[i];
        if (a == obj || b == obj) {
            a->setIgnoreCollisionCheck(b, false);
            b->setIgnoreCollisionCheck(a, false);
            ignoredObjects[i] = ignoredObjects.back();
            ignoredObjects.pop_back();
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::Impl::ApplyIgnores(int slot) {
    const ObjectId id = colliders[slot].id;
    btCollisionObject* mine = BulletObjectOf(slot);
    for (const IgnoredPair& p : ignored) {
        if (!(p.a == id) && !(p.b == id)) continue;
        auto* other = dynamic_cast<Collider*>(Object::Resolve(p.a == id ? p.b : p.a));
        if (other && other->m_Slot >= 0) SetObjectsIgnore(mine, BulletObjectOf(other->m_Slot), true);
    }
}

// --- Stepping ---------------------------------------------------------------------------------

void PhysicsWorld::Impl::Sync() {
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderSlot& cs = colliders[i];
        if (!cs.collider || !cs.object) continue;
        const Transform& t = cs.collider->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        const Vec3 s = t.lossyScale();
        if (p == cs.position && q == cs.rotation && s == cs.scale) continue;
        if (!IsFinite(p) || !IsFinite(q) || !IsFinite(s)) continue; // keep the last good pose
        if (s != cs.scale) {
            Reshape(*cs.collider);
            continue;
        }
        cs.position = p;
        cs.rotation = q;
        cs.object->setWorldTransform(ColliderPose(*cs.collider, s));
        bt->updateSingleAabb(cs.object.get());
    }
    for (BodySlot& b : bodies) {
        if (!b.rb || !b.inBullet) continue;
        const Transform& t = b.rb->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (!IsFinite(p) || !IsFinite(q)) continue;
        if (p == b.position && q == b.rotation) continue;
        b.position = p;
        b.rotation = q;
        btRigidBody* body = b.body.get();
        body->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
        if (!b.rb->isKinematic()) {
            // Moved by the game: a teleport.
            body->setInterpolationWorldTransform(body->getWorldTransform());
            body->activate(true);
        }
        bt->updateSingleAabb(body);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (BodySlot& b : bodies) {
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

int PhysicsWorld::Impl::SlotOf(const btCollisionObject* obj, int childIndex) const {
    const int own = obj->getUserIndex();
    if (own >= 0) return own;
    const int body = obj->getUserIndex2();
    if (body < 0) return -1;
    const BodySlot& b = bodies[body];
    if (childIndex >= 0 && childIndex < static_cast<int>(b.children.size())) return b.children[childIndex];
    return b.children.size() == 1 ? b.children[0] : -1;
}

void PhysicsWorld::Impl::PurgePairs(int slot) {
    auto involves = [slot](const PairEntry& e) { return e.a == slot || e.b == slot; };
    previous.erase(std::remove_if(previous.begin(), previous.end(), involves), previous.end());
    current.erase(std::remove_if(current.begin(), current.end(), involves), current.end());
}

namespace {

void FillContacts(PhysicsEvent& e, const btPersistentManifold* m, const std::vector<BodySlot>& bodies) {
    const int n = std::min(m->getNumContacts(), Collision::kMaxContacts);
    e.contactCount = n;
    for (int i = 0; i < n; ++i) {
        const btManifoldPoint& pt = m->getContactPoint(i);
        e.contacts[i].point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
        e.contacts[i].normal = ToVec(pt.m_normalWorldOnB); // from b towards a
        e.contacts[i].separation = float(pt.getDistance());
    }
    // How fast they met: a dynamic body's velocity before the solver stopped it.
    auto velocity = [&bodies](const btCollisionObject* o) {
        const btRigidBody* rb = btRigidBody::upcast(o);
        if (!rb) return btVector3(0, 0, 0);
        const int slot = o->getUserIndex2();
        if (slot >= 0 && !rb->isStaticOrKinematicObject()) return bodies[slot].velocityBefore;
        return rb->getLinearVelocity();
    };
    e.relativeVelocity = ToVec(velocity(m->getBody1()) - velocity(m->getBody0()));
}

} // namespace

void PhysicsWorld::Impl::CollectEvents() {
    current.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        const int a = SlotOf(m->getBody0(), first.m_index0);
        const int b = SlotOf(m->getBody1(), first.m_index1);
        if (a < 0 || b < 0 || a == b) continue;
        const bool trigger = colliders[a].trigger || colliders[b].trigger;
        btScalar nearest = BT_LARGE_FLOAT;
        for (int k = 0; k < count; ++k)
            nearest = std::min(nearest, m->getContactPoint(k).getDistance());
        if (nearest > (trigger ? btScalar(0) : kCollisionSlop)) continue;
        current.push_back({PairKey(a, b), a, b, trigger, m});
    }
    std::sort(current.begin(), current.end(),
              [](const PairEntry& x, const PairEntry& y) { return x.key < y.key; });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const PairEntry& x, const PairEntry& y) { return x.key == y.key; }),
                  current.end());

    auto push = [this](PhysicsEvent::Kind kind, const PairEntry& p, bool withContacts) {
        PhysicsEvent e;
        e.kind = kind;
        e.a = p.a;
        e.b = p.b;
        e.idA = colliders[p.a].id;
        e.idB = colliders[p.b].id;
        if (withContacts && p.manifold) FillContacts(e, p.manifold, bodies);
        events.push_back(e);
    };
    size_t i = 0, j = 0;
    while (i < current.size() || j < previous.size()) {
        if (j == previous.size() || (i < current.size() && current[i].key < previous[j].key)) {
            const PairEntry& p = current[i++];
            push(p.trigger ? PhysicsEvent::Kind::TriggerEnter : PhysicsEvent::Kind::CollisionEnter, p,
                 !p.trigger);
        } else if (i == current.size() || previous[j].key < current[i].key) {
            const PairEntry& p = previous[j++];
            push(p.trigger ? PhysicsEvent::Kind::TriggerExit : PhysicsEvent::Kind::CollisionExit, p, false);
        } else {
            const PairEntry& p = current[i++];
            ++j;
            if (p.trigger) push(PhysicsEvent::Kind::TriggerStay, p, false);
        }
    }
    for (PairEntry& p : current)
        p.manifold = nullptr; // gone after the next step
    std::swap(current, previous);
}

// --- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : m_World(world), m_Impl(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SyncTransforms() {
    m_Impl->Sync();
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) return;
    Impl& im = *m_Impl;
    im.lastDt = dt;
    im.Sync();
    // Drag in its usual game form: each step the velocity loses drag * dt of itself.
    for (BodySlot& b : im.bodies) {
        if (!b.rb || !b.inBullet || b.rb->isKinematic()) continue;
        btRigidBody* body = b.body.get();
        if (b.rb->m_Drag > 0)
            body->setLinearVelocity(body->getLinearVelocity() * (1 / (1 + b.rb->m_Drag * dt)));
        if (b.rb->m_AngularDrag > 0)
            body->setAngularVelocity(body->getAngularVelocity() * (1 / (1 + b.rb->m_AngularDrag * dt)));
    }
    im.StepJoints(dt);
    for (BodySlot& b : im.bodies)
        if (b.rb && b.inBullet) b.velocityBefore = b.body->getLinearVelocity();
    im.bt->stepSimulation(dt, 0);
    im.WriteBack();
    im.CheckJoints();
    im.CollectEvents();
}

namespace {

void Deliver(GameObject& target, PhysicsEvent::Kind kind, Collider& other, const Collision* collision) {
    const auto& comps = target.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(comps[i].get());
        if (!b || b->isDestroying() || !b->isActiveAndEnabled()) continue;
        switch (kind) {
        case PhysicsEvent::Kind::TriggerEnter:
            b->OnTriggerEnter(other);
            break;
        case PhysicsEvent::Kind::TriggerStay:
            b->OnTriggerStay(other);
            break;
        case PhysicsEvent::Kind::TriggerExit:
            b->OnTriggerExit(other);
            break;
        case PhysicsEvent::Kind::CollisionEnter:
            b->OnCollisionEnter(*collision);
            break;
        case PhysicsEvent::Kind::CollisionExit:
            b->OnCollisionExit(*collision);
            break;
        }
    }
}

Collider* Live(ObjectId id) {
    auto* c = dynamic_cast<Collider*>(Object::Resolve(id));
    return c && c->inWorld() && !c->isDestroying() ? c : nullptr;
}

} // namespace

void PhysicsWorld::DispatchEvents() {
    Impl& im = *m_Impl;
    if (im.events.empty()) return;
    using K = PhysicsEvent::Kind;
    static constexpr K kOrder[] = {K::TriggerEnter, K::TriggerStay, K::TriggerExit, K::CollisionEnter,
                                   K::CollisionExit};
    const size_t count = im.events.size();
    for (K kind : kOrder) {
        for (size_t i = 0; i < count; ++i) {
            const PhysicsEvent e = im.events[i];
            if (e.kind != kind) continue;
            for (int side = 0; side < 2; ++side) {
                Collider* self = Live(side ? e.idB : e.idA);
                Collider* other = Live(side ? e.idA : e.idB);
                // A collider that left the world (or is going) sends and receives nothing.
                if (!self || !other) continue;
                Collision col;
                const Collision* colPtr = nullptr;
                if (kind == K::CollisionEnter || kind == K::CollisionExit) {
                    col.collider = other;
                    col.rigidbody = other->attachedRigidbody();
                    col.relativeVelocity = side ? -e.relativeVelocity : e.relativeVelocity;
                    col.contactCount = e.contactCount;
                    for (int k = 0; k < e.contactCount; ++k) {
                        col.contacts[k] = e.contacts[k];
                        if (side) col.contacts[k].normal = -col.contacts[k].normal;
                    }
                    colPtr = &col;
                }
                GameObject& own = self->gameObject();
                Deliver(own, kind, *other, colPtr);
                if (!Live(side ? e.idB : e.idA) || !Live(side ? e.idA : e.idB)) continue;
                if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &own)
                    Deliver(rb->gameObject(), kind, *other, colPtr);
            }
        }
    }
    im.events.clear();
}

Vec3 PhysicsWorld::gravity() const {
    return ToVec(m_Impl->gravity);
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    Impl& im = *m_Impl;
    if (!IsFinite(g)) return;
    im.gravity = ToBt(g);
    im.bt->setGravity(im.gravity);
    for (BodySlot& b : im.bodies)
        if (b.rb && b.inBullet && b.rb->useGravity() && !b.rb->isKinematic()) {
            b.body->setGravity(im.gravity);
            b.body->activate(true);
        }
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    Impl& im = *m_Impl;
    if (&a == &b) return;
    const ObjectId ia = a.GetId(), ib = b.GetId();
    auto same = [ia, ib](const Impl::IgnoredPair& p) {
        return (p.a == ia && p.b == ib) || (p.a == ib && p.b == ia);
    };
    auto it = std::find_if(im.ignored.begin(), im.ignored.end(), same);
    if (ignore && it == im.ignored.end()) im.ignored.push_back({ia, ib});
    if (!ignore && it != im.ignored.end()) im.ignored.erase(it);
    if (a.m_Slot >= 0 && b.m_Slot >= 0)
        im.SetObjectsIgnore(im.BulletObjectOf(a.m_Slot), im.BulletObjectOf(b.m_Slot), ignore);
}

bool PhysicsWorld::IsCollisionIgnored(const Collider& a, const Collider& b) const {
    const ObjectId ia = a.GetId(), ib = b.GetId();
    for (const Impl::IgnoredPair& p : m_Impl->ignored)
        if ((p.a == ia && p.b == ib) || (p.a == ib && p.b == ia)) return true;
    return false;
}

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
