// The character's movement is our own sweep-and-slide on Bullet's convex sweeps: Bullet's
// kinematic character controller cannot change its capsule in place and reports no touched shapes.
#include "engine/physics/CharacterBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

namespace {

constexpr int kMaxHits = 8;
constexpr int kSlideIterations = 4;

struct SweepHit {
    bool hit = false;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int slot = -1;
};

// The nearest solid shape along a sweep, skipping the character itself, triggers, shapes it
// ignores and surfaces it is moving away from.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self;
    const BulletWorld& impl;
    btVector3 direction;
    SweepHit result;

    SweepCallback(const btCollisionObject* me, const BulletWorld& im, const btVector3& dir)
        : self(me), impl(im), direction(dir) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        if (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return self->checkCollideWithOverride(obj);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) >= 0) return m_closestHitFraction;
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int slot = impl.SlotOf(r.m_hitCollisionObject, child);
        if (slot < 0) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        result = {true, r.m_hitFraction, n.normalized(), r.m_hitPointLocal, slot};
        return r.m_hitFraction;
    }
};

// The nearest solid shape straight below a point, skipping the character and triggers.
struct RayDown : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* self;

    RayDown(const btVector3& from, const btVector3& to, const btCollisionObject* me)
        : ClosestRayResultCallback(from, to), self(me) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self || (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
};

struct ContactPush : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    btVector3 push{0, 0, 0};
    btScalar deepest = 0;
    explicit ContactPush(const btCollisionObject* me) : self(me) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == self || (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return self->checkCollideWithOverride(obj);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        const btScalar d = cp.getDistance();
        if (d >= 0) return 0;
        const btVector3 n = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        if (-d > deepest) deepest = -d;
        push += n * -d;
        return 0;
    }
};

} // namespace

void CharacterBody::SetRadius(float radius) {
    if (!(radius > 0) || !std::isfinite(radius)) {
        RefusePhysics(gameObject(), "CharacterBody", "radius must be positive");
        return;
    }
    m_Radius = radius;
    Reshape();
}

void CharacterBody::SetHeight(float height) {
    if (!(height >= 0) || !std::isfinite(height)) {
        RefusePhysics(gameObject(), "CharacterBody", "height must be 0 or more");
        return;
    }
    m_Height = height;
    Reshape();
}

void CharacterBody::SetSlopeLimit(float degrees) {
    if (degrees >= 0 && degrees <= 90) m_SlopeLimit = degrees;
}

void CharacterBody::SetStepOffset(float metres) {
    if (metres >= 0 && std::isfinite(metres)) m_StepOffset = metres;
}

bool CharacterBody::Describe(ShapeDesc& out, std::string& why) const {
    if (!(m_Radius > 0) || !std::isfinite(m_Radius))
        why = "radius must be positive";
    else if (!(m_Height >= 0) || !std::isfinite(m_Height))
        why = "height must be 0 or more";
    else if (!IsFinite(m_Center))
        why = "center must be finite";
    else if (!(m_SkinWidth > 0) || !std::isfinite(m_SkinWidth))
        why = "skin width must be positive";
    if (!why.empty()) return false;
    out.kind = ShapeDesc::Kind::Capsule;
    out.center = m_Center;
    out.radius = m_Radius;
    out.height = m_Height;
    out.axis = 1;
    return true;
}

void CharacterBody::State(Fields& f) {
    Collider::State(f);
    f.Field("velocity", m_Velocity);
    bool grounded = isGrounded();
    f.Field("isGrounded", grounded);
}

void CharacterBody::Reflect(Fields& f) {
    Collider::Reflect(f);
    f.Field("radius", m_Radius);
    f.Field("height", m_Height);
    f.Field("slopeLimit", m_SlopeLimit);
    f.Field("stepOffset", m_StepOffset);
    f.Field("skinWidth", m_SkinWidth);
}

namespace {

// One Move's working state: the capsule's position as it goes, what it touched and where it
// was blocked. Each step of the move is one method, in the order Move calls them.
struct MoveState {
    BulletWorld& im;
    btCollisionObject* obj;
    const btConvexShape* shape;
    btVector3 pos;
    btScalar minFloorY;
    btScalar skin;
    btScalar stepOffset;
    btScalar radius = 0;     // of the capsule's caps
    btScalar footOffset = 0; // from the capsule's centre down to its lowest point
    btScalar footStart = 0;  // height of that point when the move began
    float moveLength;
    unsigned flags = kCharacterNone;
    btVector3 landNormal{0, 1, 0};
    bool stepping = false; // the drop after a walk's lift
    bool tooHigh = false;
    CharacterHit hits[kMaxHits];
    int hitCount = 0;

    MoveState(BulletWorld& world, btCollisionObject* object, const btConvexShape* capsule,
              const btVector3& from, btScalar floorY, btScalar skinWidth, btScalar step, float length)
        : im(world), obj(object), shape(capsule), pos(from), minFloorY(floorY), skin(skinWidth),
          stepOffset(step), moveLength(length) {
        // The upright capsule's bounds are exact: its width is its caps, its bottom its foot.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        radius = (hi.x() - lo.x()) / 2;
        footOffset = -lo.y();
    }

    btVector3 up() const { return btVector3(0, 1, 0); }

    void Record(const SweepHit& h, const btVector3& dir) {
        if (hitCount == kMaxHits) return;
        Collider* other = im.colliders[h.slot].collider;
        for (int i = 0; i < hitCount; ++i)
            if (hits[i].collider == other) return; // one report per shape per move
        hits[hitCount++] = {other, ToVec(h.point), ToVec(h.normal), ToVec(dir.normalized()), moveLength};
    }

    void Place(const btVector3& p) { obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), p)); }

    SweepHit Sweep(const btVector3& from, const btVector3& to) const {
        SweepCallback cb(obj, im, to - from);
        if ((to - from).length2() > btScalar(1e-12))
            im.bt->convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                                   btTransform(btQuaternion::getIdentity(), to), cb, 0);
        return cb.result;
    }

    // Out of anything it was pushed into (a grown capsule, a body that moved onto it).
    void Depenetrate() {
        for (int i = 0; i < 4; ++i) {
            Place(pos);
            ContactPush push(obj);
            im.bt->contactTest(obj, push);
            if (push.deepest < btScalar(1e-4)) break;
            pos += push.push;
        }
    }

    // Whether a sweep met a face rather than an edge or corner: straight below the point of contact
    // lies a surface facing the same way.
    bool OnFace(const SweepHit& h) const {
        const btVector3 from = h.point + up() * btScalar(0.05), to = h.point - up() * btScalar(0.05);
        RayDown ray(from, to, obj);
        im.bt->rayTest(from, to, ray);
        return ray.hasHit() && ray.m_hitNormalWorld.normalized().dot(h.normal) > btScalar(0.999);
    }

    // Whether the rounded bottom, dropping, met the nose of a step it may climb: a point higher
    // than the foot and at most the step offset above the ground it started on, with walkable
    // ground straight under it. An edge's own normal tilts with where the cap meets it, so it says
    // nothing about the step; ground holds its normal.
    enum class Nose { None, Climb, TooHigh };
    Nose OnStepNose(const SweepHit& h, btVector3& ground) const {
        if (!(stepOffset > 0)) return Nose::None;
        const btVector3 cap(pos.x(), pos.y() - footOffset + radius, pos.z());
        btVector3 out = h.point - cap;
        out.setY(0);
        const btScalar reach = out.length();
        if (reach < btScalar(1e-4)) return Nose::None; // met straight below: a face, judged by its normal
        out /= reach;
        // Just beyond the point, looking down from inside the cap, which nothing overlaps.
        const btScalar beyond = std::min(skin, radius - reach - btScalar(1e-3));
        if (!(beyond > 0)) return Nose::None;
        const btVector3 at = h.point + out * beyond;
        const btVector3 from(at.x(), cap.y(), at.z()), to(at.x(), h.point.y() - 2 * skin, at.z());
        RayDown ray(from, to, obj);
        im.bt->rayTest(from, to, ray);
        if (!ray.hasHit()) return Nose::None;
        const btScalar y = ray.m_hitPointWorld.y();
        if (y <= footStart) return Nose::None;
        if (y > footStart - skin + stepOffset + skin / 2) return stepping ? Nose::TooHigh : Nose::None;
        ground = ray.m_hitNormalWorld.normalized();
        return ground.dot(up()) >= minFloorY ? Nose::Climb : Nose::None;
    }

    // Moves along delta, sliding along what it meets. Across, everything but a flat floor is a
    // wall: steps and slopes are climbed by the lift before and the drop after.
    void Slide(btVector3 delta, bool horizontal) {
        for (int iter = 0; iter < kSlideIterations; ++iter) {
            const btScalar len = delta.length();
            if (len < btScalar(1e-6)) break;
            const SweepHit h = Sweep(pos, pos + delta);
            if (!h.hit) {
                pos += delta;
                break;
            }
            Record(h, delta);
            const btScalar travel = std::max<btScalar>(0, h.fraction * len - skin);
            pos += delta * (travel / len);
            btVector3 n = h.normal;
            const btScalar ny = n.dot(up());
            btVector3 ground;
            const Nose nose = horizontal || ny >= btScalar(0.999) ? Nose::None : OnStepNose(h, ground);
            if (nose == Nose::Climb) {
                flags |= kCharacterBelow;
                landNormal = ground;
                break; // stands on the nose and rolls over it on the next move
            }
            if (nose == Nose::TooHigh) {
                tooHigh = true; // the lift carried it over a step it may not climb
                break;
            }
            if (ny >= minFloorY) {
                flags |= kCharacterBelow;
                if (!horizontal) {
                    landNormal = n;
                    // Landed on a slope it can stand on: it stays, not sliding down the ramp. An
                    // edge it only grazed (a step's nose) still lets it slide on or off.
                    if (ny < btScalar(0.999) && OnFace(h)) break;
                }
            } else if (ny < -0.7f) {
                flags |= kCharacterAbove;
            } else {
                flags |= kCharacterSides;
            }
            if (horizontal && ny < btScalar(0.99)) {
                n.setY(0);
                if (n.length2() < btScalar(1e-8)) break;
                n.normalize();
            }
            if (!horizontal && ny < minFloorY && ny > 0) landNormal = n;
            btVector3 rest = delta * (1 - travel / len);
            rest -= n * rest.dot(n);
            if (horizontal) rest.setY(0);
            delta = rest;
        }
    }

    // Up by lift metres, or until something overhead; returns how far it rose beyond the
    // upward part of the motion.
    btScalar Lift(btScalar lift, btScalar vertical) {
        if (!(lift > 0)) return 0;
        const btVector3 before = pos;
        const SweepHit h = Sweep(pos, pos + up() * lift);
        if (h.hit) {
            Record(h, up());
            flags |= kCharacterAbove;
            pos += up() * std::max<btScalar>(0, h.fraction * lift - skin);
        } else {
            pos += up() * lift;
        }
        return std::max<btScalar>(0, (pos - before).dot(up()) - std::max<btScalar>(vertical, 0));
    }

    // Down by what the lift raised and any downward motion, onto the step or floor below.
    void Drop(btScalar raised, btScalar vertical) {
        const btScalar drop = raised + std::max<btScalar>(-vertical, 0);
        if (!(drop > 0)) return;
        const unsigned flagsBefore = flags;
        flags &= ~kCharacterBelow;
        Slide(-up() * drop, false);
        if (!(flags & kCharacterBelow) && raised > 0 && vertical >= 0) {
            // Walked off an edge: it did not step down anywhere, so it only loses the lift.
            flags = flagsBefore & ~kCharacterBelow;
        }
    }

    // Landed higher up on a slope steeper than the limit: the walk does not happen.
    void RefuseSteepClimb(const btVector3& beforeWalk, btScalar raised) {
        if (landNormal.dot(up()) < minFloorY && (pos - beforeWalk).dot(up()) > -raised + btScalar(1e-3)) {
            pos = beforeWalk - up() * raised;
            flags |= kCharacterSides;
        }
    }

    // Back to `from` with nothing met, for the move to be made again another way.
    void Restart(const btVector3& from) {
        pos = from;
        flags = kCharacterNone;
        landNormal = up();
        stepping = tooHigh = false;
        hitCount = 0;
    }

    // Up by lift (and any upward motion), across, then down again onto the step.
    void Walk(const btVector3& across, btScalar vertical, btScalar lift) {
        const bool walking = across.length2() > btScalar(1e-12);
        const btScalar raised = Lift(lift + std::max<btScalar>(vertical, 0), vertical);
        const btVector3 beforeWalk = pos;
        if (walking) Slide(across, true);
        stepping = walking && lift > 0;
        Drop(raised, vertical);
        if (walking) RefuseSteepClimb(beforeWalk, raised);
    }
};

} // namespace

unsigned CharacterBody::Move(const Vec3& motion) {
    m_Flags = kCharacterNone;
    if (m_Slot < 0 || !IsFinite(motion)) {
        m_Velocity = Vec3(0);
        return m_Flags;
    }
    BulletWorld& im = BulletWorld::Of(world());
    im.FlushBodies();
    ColliderSlot& cs = im.colliders[m_Slot];
    Transform& t = transform();

    // The capsule stays upright whatever the object's rotation.
    const Vec3 start = t.position();
    const Vec3 offset = t.rotation() * (m_Center * cs.scale);
    MoveState mv(im, cs.object.get(), static_cast<const btConvexShape*>(cs.shape.get()), ToBt(start + offset),
                 std::cos(m_SlopeLimit * math::kDegToRad), m_SkinWidth, m_StepOffset, glm::length(motion));
    mv.Depenetrate();
    mv.footStart = mv.pos.y() - mv.footOffset;

    const btVector3 m = ToBt(motion);
    const btScalar vertical = m.dot(mv.up());
    const btVector3 horizontal = m - mv.up() * vertical;
    const bool walking = horizontal.length2() > btScalar(1e-12);

    const btVector3 from = mv.pos;
    mv.Walk(horizontal, vertical, walking ? btScalar(m_StepOffset) : 0);
    if (mv.tooHigh) {
        // A step too high to climb is a wall: the same move again, without the lift.
        mv.Restart(from);
        mv.Walk(horizontal, vertical, 0);
    }
    m_Flags = mv.flags;

    mv.Place(mv.pos);
    im.bt->updateSingleAabb(mv.obj);
    const Vec3 end = ToVec(mv.pos) - offset;
    t.SetPosition(end);
    cs.position = t.position();
    cs.rotation = t.rotation();
    const float dt = world().time().deltaTime;
    m_Velocity = dt > 0 ? (end - start) / dt : Vec3(0);

    ReportHits(mv.hits, mv.hitCount);
    return m_Flags;
}

// The shapes it met, after the move: a receiver may move the character again.
void CharacterBody::ReportHits(const CharacterHit* hits, int count) {
    for (int i = 0; i < count; ++i) {
        const ObjectId otherId = hits[i].collider->GetId();
        const auto& comps = gameObject().components();
        for (size_t k = 0; k < comps.size(); ++k) {
            auto* receiver = dynamic_cast<CharacterHitReceiver*>(comps[k].get());
            auto* b = dynamic_cast<Behaviour*>(comps[k].get());
            if (!receiver || !b || !b->isActiveAndEnabled()) continue;
            if (!Object::Resolve(otherId)) break;
            receiver->OnCharacterHit(hits[i]);
        }
    }
}

bool CharacterBody::SimpleMove(const Vec3& speed) {
    const float dt = world().time().deltaTime;
    const Vec3 g = world().physics().gravity();
    m_FallSpeed = isGrounded() ? 0.f : m_FallSpeed + glm::length(g) * dt;
    Vec3 motion(speed.x * dt, 0, speed.z * dt);
    motion.y = -m_FallSpeed * dt;
    if (isGrounded()) motion.y -= m_StepOffset; // stay on the ground down slopes and steps
    Move(motion);
    return isGrounded();
}

} // namespace engine::physics
