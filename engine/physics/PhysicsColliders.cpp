// Colliders in the physics world: their shapes, standalone objects and removal.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"
#include "engine/world/World.h"

namespace engine::physics {

// Bakes the object's scale into the shape, since a Bullet transform carries only rotation and
// position. Callers have already refused a scale that is zero or not finite. Sizes use the
// absolute scale, so a mirrored object still gets positive extents.
bool BulletWorld::BuildShape(ColliderSlot& s, const ShapeDesc& d, const Vec3& scale) {
    const Vec3 a = glm::abs(scale);
    const float maxScale = std::max(a.x, std::max(a.y, a.z));
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        // Scaled half extents of (1, 1, 0.1) get a margin of 0.2 * 0.1 = 0.02 instead of 0.04.
        const Vec3 h = d.halfExtents * a;
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        // The default margin would round off boxes thinner than it.
        box->setMargin(std::min<btScalar>(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
        s.shape = std::move(box);
        break;
    }
    case ShapeDesc::Kind::Sphere:
        // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) becomes
        // 1.
        s.shape = std::make_unique<btSphereShape>(d.radius * maxScale);
        break;
    case ShapeDesc::Kind::Capsule: {
        const int ax = d.axis;
        const float along = a[ax];
        const float across = std::max(a[(ax + 1) % 3], a[(ax + 2) % 3]);
        const float r = d.radius * across;
        // Bullet's capsule height leaves out the two caps. Along y, with height 2, radius 0.5 and
        // scale (1, 3, 2), r is 1 and cyl is 6 - 2 = 4. A capsule shorter than its caps clamps to
        // 0 and acts as a sphere.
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
        // Indices left over after the last full triangle are skipped. Vertices take the signed
        // scale, so a mirrored mesh stays mirrored.
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            mesh->addTriangle(ToBt(v[idx[i]] * scale), ToBt(v[idx[i + 1]] * scale),
                              ToBt(v[idx[i + 2]] * scale));
        s.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        // The shape only points at the triangle data, so the slot must own the mesh for as long as
        // the shape lives.
        s.mesh = std::move(mesh);
        break;
    }
    }
    return true;
}

// World pose of the shape's centre, without scale. The centre offset is scaled first and then
// rotated: centre (0, 1, 0) at scale 2 on an unrotated object at (5, 0, 0) lands at (5, 2, 0).
// RefreshBody turns this pose into one relative to the body.
btTransform BulletWorld::ColliderPose(const Collider& c, const Vec3& scale) const {
    const Transform& t = c.transform();
    const Quat q = t.rotation();
    const Vec3 origin = t.position() + q * (c.center() * scale);
    return btTransform(ToBt(q), ToBt(origin));
}

// A collider is present in Bullet either through its own object or as a child of a body's
// compound; null means neither holds for now.
btCollisionObject* BulletWorld::BulletObjectOf(int slot) const {
    const ColliderSlot& s = colliders[slot];
    if (s.object) return s.object.get();
    if (s.body >= 0) return bodies[s.body].body.get();
    return nullptr;
}

void BulletWorld::AddCollider(Collider& c) {
    if (c.m_Slot >= 0) return;
    const char* kind = c.GetType() ? c.GetType()->name.data() : "Collider";
    ShapeDesc d;
    std::string why;
    // A collider that cannot describe itself but gives no reason is left out without a message.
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
    const int slot = AllocateSlot(colliders, freeColliders);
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
    staticBoundsStale = true;
    cs.watch = Watch(c.transform());
    watches[cs.watch].colliders.push_back(slot);

    // Characters and meshes never join a body's compound; AddBody skips them as well.
    Rigidbody* rb = cs.character || cs.isMesh ? nullptr : FindAttachedBody(c);
    // A body that is not in the world yet has slot -1, so the collider stands alone as static
    // until AddBody takes it over. A trigger keeps its own object even under a live body and is
    // only linked to it.
    if (rb && rb->m_Slot >= 0 && !cs.trigger)
        AttachChild(rb->m_Slot, slot);
    else
        MakeStandalone(slot, rb ? rb->m_Slot : -1);
    ApplyIgnores(slot);
}

// Gives the collider its own Bullet object, or reuses the one it has. That object must be out of
// the Bullet world on entry, because the last line adds it; callers holding one remove it first.
void BulletWorld::MakeStandalone(int slot, int attachedBody) {
    ColliderSlot& cs = colliders[slot];
    cs.body = -1;
    SetAttachedBody(slot, attachedBody);
    if (!cs.object) cs.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = cs.object.get();
    o->setCollisionShape(cs.shape.get());
    o->setWorldTransform(ColliderPose(*cs.collider, cs.scale));
    o->setInterpolationWorldTransform(o->getWorldTransform());
    // Tells the two kinds of object apart: a standalone one has its collider slot here and -1 in
    // the second index, while a body has -1 here and its body slot in the second.
    o->setUserIndex(slot);
    o->setUserIndex2(-1);
    Mobility m = Mobility::Static;
    if (cs.character)
        m = Mobility::Kinematic;
    else if (attachedBody >= 0)
        m = MobilityOf(bodies[attachedBody]);
    if (cs.trigger && m == Mobility::Dynamic) m = Mobility::Kinematic; // it follows its body's transform
    // The layer is read only here. RefreshBody carries the packed flag over instead of asking
    // again, so a changed layer or mask shows once the collider is made standalone again.
    const bool meetsStatic =
        cs.trigger && world.layers().triggersMeetStatic().Contains(cs.collider->gameObject().layer());
    o->setUserIndex3(PackFilter(cs.trigger, m, attachedBody, meetsStatic));
    // A new object starts out static and a reused one keeps its old flags, so these are cleared
    // before the current ones are set.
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

void BulletWorld::RemoveFromBullet(int slot) {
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
            // RefreshBody pairs children[i] with compound child i, so both lists need the same
            // order: taking 7 out of [4, 7, 9, 12] leaves [4, 12, 9].
            b.children[index] = b.children.back();
            b.children.pop_back();
        }
        const int body = cs.body;
        cs.body = -1;
        // Recomputes the shape, mass properties and poses from the children that remain.
        RefreshBody(body);
    }
}

void BulletWorld::RemoveCollider(Collider& c) {
    const int slot = c.m_Slot;
    if (slot < 0) return;
    staticBoundsStale = true;
    RemoveFromBullet(slot);
    ColliderSlot& cs = colliders[slot];
    c.m_Body = nullptr;
    ++cs.generation; // its touching pairs are forgotten at the next step's events
    // Freed only after RemoveFromBullet, and in the order of use: the object points at the shape,
    // and the shape at the mesh.
    cs.object.reset();
    cs.shape.reset();
    cs.mesh.reset();
    cs.collider = nullptr;
    cs.id = {};
    cs.body = -1;
    SetAttachedBody(slot, -1);
    std::vector<int>& onTransform = watches[cs.watch].colliders;
    onTransform.erase(std::find(onTransform.begin(), onTransform.end(), slot));
    // Frees the watch only when no other collider or body uses it, so this slot has to be off its
    // list first.
    ReleaseWatch(cs.watch);
    cs.watch = -1;
    c.m_Slot = -1;
    freeColliders.push_back(slot);
}

void BulletWorld::Reshape(Collider& c) {
    const int slot = c.m_Slot;
    if (slot < 0) return;
    staticBoundsStale = true;
    ColliderSlot& cs = colliders[slot];
    ShapeDesc d;
    std::string why;
    if (!c.Describe(d, why)) {
        RefusePhysics(c.gameObject(), c.GetType() ? c.GetType()->name.data() : "Collider", why);
        return;
    }
    const Vec3 s = c.transform().lossyScale();
    // An unusable scale keeps the old shape in place.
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
    // Kept alive until the end of the function: the collider's object, or a body using its single
    // child directly, still points at the old shape until MakeStandalone or RefreshBody sets
    // another.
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
        // The collider was part of the body and has just become a trigger: the body is rebuilt
        // without it, and the trigger then follows that body from its own object.
        if (body >= 0) RefreshBody(body);
        MakeStandalone(slot, body >= 0 ? body : attached);
        ApplyIgnores(slot);
    }
}

// Keeps three things in step: the slot's body index, the body's attached list and the collider's
// m_Body. The list holds solid children as well as triggers, in no fixed order. It changes here,
// so do not call this while looping over it; RemoveBody moves the list out first.
void BulletWorld::SetAttachedBody(int slot, int body) {
    ColliderSlot& cs = colliders[slot];
    if (cs.attachedBody == body) return;
    staticBoundsStale = true;
    if (cs.attachedBody >= 0) {
        std::vector<int>& list = bodies[cs.attachedBody].attached;
        auto it = std::find(list.begin(), list.end(), slot);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
    cs.attachedBody = body;
    if (cs.collider) cs.collider->m_Body = body >= 0 ? bodies[body].rb : nullptr;
    if (body >= 0) bodies[body].attached.push_back(slot);
}

int BulletWorld::Watch(Transform& t) {
    // One watch serves a whole transform, so a body and the colliders on the same object share it.
    if (t.watchKey() >= 0) return t.watchKey();
    const int w = AllocateSlot(watches, freeWatches);
    watches[w].transform = &t;
    t.Watch(w);
    return w;
}

void BulletWorld::ReleaseWatch(int w) {
    WatchSlot& ws = watches[w];
    // Callers clear their own entry first; the last one to leave frees the watch.
    if (!ws.colliders.empty() || ws.body >= 0) return;
    ws.transform->Unwatch();
    ws.transform = nullptr;
    freeWatches.push_back(w);
}

void BulletWorld::ForgetCollider(Collider& c) {
    const ObjectId id = c.GetId();
    // Pairs name colliders by object id, not slot, so a reused slot does not inherit them. A pair
    // goes if this collider is on either side.
    ignored.erase(std::remove_if(ignored.begin(), ignored.end(),
                                 [id](const IgnoredPair& p) { return p.a == id || p.b == id; }),
                  ignored.end());
}

} // namespace engine::physics
