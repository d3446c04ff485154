/*
 * Keeps a body's settings and start pose, and carries changes over to a Bullet body that is
 * requested on enable and given up on disable. m_Slot links the two sides: it indexes
 * BulletWorld's bodies, and a negative value means there is no Bullet body. Without one,
 * velocities go to pending fields, forces are dropped and other setters only store their value.
 * Setters that could leave a sleeping body unmoved also wake it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

namespace {
// Null means the body is out of the physics world, which callers treat as an ordinary state.
btRigidBody* BodyOf(const Rigidbody& rb, int slot) {
    if (slot < 0) return nullptr;
    return BulletWorld::Of(rb.world()).bodies[slot].body.get();
}
} // namespace

Rigidbody::~Rigidbody() = default;

std::string Rigidbody::Problem() const {
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
    if (!(m_Mass > 0) || !std::isfinite(m_Mass)) return "mass must be a positive number";
    if (!(m_Drag >= 0) || !(m_AngularDrag >= 0)) return "drag and angular drag must be 0 or more";
    return {};
}

bool Rigidbody::Validate(std::string& problem) const {
    problem = Problem();
    return problem.empty();
}

void Rigidbody::OnEnable() {
    // The start pose is taken once, at the first enable with a finite transform; enabling again
    // later, or after SetStartPose, keeps the pose already held.
    if (!m_HasStart && IsFinite(transform().position()) && IsFinite(transform().rotation())) {
        m_StartPosition = transform().position();
        m_StartRotation = transform().rotation();
        m_HasStart = true;
    }
    BulletWorld::Of(world()).AddBody(*this);
}
void Rigidbody::SetStartPose(const Vec3& position, const Quat& rotation) {
    if (!IsFinite(position) || !IsFinite(rotation)) return;
    m_StartPosition = position;
    m_StartRotation = rotation;
    m_HasStart = true;
}

void Rigidbody::OnDisable() {
    BulletWorld::Of(world()).RemoveBody(*this);
}

// Zero passes; negative, infinite and NaN values are refused, and the caller then keeps its old
// value.
bool Rigidbody::CheckPositive(float v, const char* what) const {
    if (std::isfinite(v) && v >= 0) return true;
    RefusePhysics(gameObject(), "Rigidbody", what);
    return false;
}

void Rigidbody::SetMass(float kg) {
    if (!(kg > 0) || !std::isfinite(kg)) {
        RefusePhysics(gameObject(), "Rigidbody", "mass must be a positive number");
        return;
    }
    m_Mass = kg;
    if (m_Slot >= 0) BulletWorld::Of(world()).RefreshBody(m_Slot);
}

void Rigidbody::SetDrag(float drag) {
    if (CheckPositive(drag, "drag must be 0 or more")) m_Drag = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (CheckPositive(drag, "angular drag must be 0 or more")) m_AngularDrag = drag;
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == m_IsKinematic) return;
    m_IsKinematic = kinematic;
    if (m_Slot < 0) return;
    BulletWorld& im = BulletWorld::Of(world());
    // Start from where the transform is now, whichever side moved it last.
    BodySlot& b = im.bodies[m_Slot];
    b.position = transform().position();
    b.rotation = transform().rotation();
    b.body->setWorldTransform(btTransform(ToBt(b.rotation), ToBt(b.position)));
    // Bullet works out a kinematic body's velocity from the gap between its interpolation and
    // world transforms, so a stale one here would read as a sudden move.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // A kinematic body's velocity is only its last move; it does not carry over.
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    im.RefreshBody(m_Slot);
}

void Rigidbody::SetContinuousCollision(bool on) {
    if (on == m_ContinuousCollision) return;
    m_ContinuousCollision = on;
    if (m_Slot < 0) return;
    BulletWorld& im = BulletWorld::Of(world());
    // A kinematic body gets this switched off whatever was asked for; the field still holds the
    // request.
    if (btRigidBody* body = im.bodies[m_Slot].body.get())
        BulletWorld::SetContinuousCollision(*body, on && !m_IsKinematic);
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == m_UseGravity) return;
    m_UseGravity = use;
    if (m_Slot < 0) return;
    BulletWorld& im = BulletWorld::Of(world());
    btRigidBody* body = im.bodies[m_Slot].body.get();
    body->setGravity(use && !m_IsKinematic ? im.gravity : btVector3(0, 0, 0));
    // A sleeping body is not integrated, so without waking it a change of gravity would have no
    // effect.
    body->activate(true);
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = BodyOf(*this, m_Slot)) return ToVec(b->getLinearVelocity());
    return m_PendingVelocity;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!IsFinite(v)) return;
    if (btRigidBody* b = BodyOf(*this, m_Slot)) {
        // With a Bullet body present, a kinematic one ignores the call; without one, the value is
        // stored as pending either way.
        if (m_IsKinematic) return;
        b->setLinearVelocity(ToBt(v));
        b->activate(true);
    } else {
        m_PendingVelocity = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = BodyOf(*this, m_Slot)) return ToVec(b->getAngularVelocity());
    return m_PendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!IsFinite(w)) return;
    if (btRigidBody* b = BodyOf(*this, m_Slot)) {
        if (m_IsKinematic) return;
        b->setAngularVelocity(ToBt(w));
        b->activate(true);
    } else {
        m_PendingAngularVelocity = w;
    }
}

namespace {

// The change of velocity a force gives over one step, per unit of inverse mass where it applies.
btVector3 AsImpulse(const Vec3& f, ForceMode mode, float mass, float dt) {
    // Bullet multiplies the impulse by the inverse mass, so the mass-independent modes multiply by
    // mass first to cancel it. For f = 10, mass 2 and dt 0.02, the impulses are 0.2, 0.4, 10 and
    // 20, giving velocity changes of 0.1, 0.2, 5 and 10.
    switch (mode) {
    case ForceMode::Force:
        return ToBt(f * dt);
    case ForceMode::Acceleration:
        return ToBt(f * (dt * mass));
    case ForceMode::Impulse:
        return ToBt(f);
    case ForceMode::VelocityChange:
        return ToBt(f * mass);
    }
    return btVector3(0, 0, 0);
}

} // namespace

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b = BodyOf(*this, m_Slot);
    if (!b || m_IsKinematic || !IsFinite(force)) return;
    // Force and Acceleration cover one fixed step per call, so a steady push needs a call every
    // fixed step, and two calls in one step add up.
    const float dt = world().time().fixedDeltaTime;
    b->applyCentralImpulse(AsImpulse(force, mode, m_Mass, dt));
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& point, ForceMode mode) {
    btRigidBody* b = BodyOf(*this, m_Slot);
    if (!b || m_IsKinematic || !IsFinite(force) || !IsFinite(point)) return;
    const float dt = world().time().fixedDeltaTime;
    // Bullet wants the offset from the centre of mass in world axes; an impulse whose line misses
    // the centre also spins the body.
    b->applyImpulse(AsImpulse(force, mode, m_Mass, dt), ToBt(point) - b->getCenterOfMassPosition());
    b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = BodyOf(*this, m_Slot);
    if (!b || m_IsKinematic || !IsFinite(torque)) return;
    const float dt = world().time().fixedDeltaTime;
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Force) t *= dt;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Mass-independent modes change the angular velocity directly.
        b->setAngularVelocity(b->getAngularVelocity() + (mode == ForceMode::Acceleration ? t * dt : t));
    } else {
        // Force, already scaled by dt, and Impulse go through the body's inertia, so the same
        // torque turns a bulky body less.
        b->applyTorqueImpulse(t);
    }
    b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = BodyOf(*this, m_Slot);
    // A body that is merely about to fall asleep still counts as awake, and one without a Bullet
    // body is never asleep.
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = BodyOf(*this, m_Slot)) b->activate(true);
}

void Rigidbody::State(Fields& f) {
    Behaviour::State(f);
    // Out of the world this reports zero even when a pending velocity is set. The values are local
    // copies, so nothing done to them reaches the body.
    Vec3 v = inWorld() ? velocity() : Vec3(0);
    Vec3 w = inWorld() ? angularVelocity() : Vec3(0);
    f.Field("velocity", v);
    f.Field("angularVelocity", w);
    f.Field("startPosition", m_StartPosition);
    f.Field("floorReturns", m_Returns);
}

void Rigidbody::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    // The members are handed over directly, without the setters' checks or their updates to
    // Bullet; Problem is what tests the mass and drags afterwards.
    f.Field("mass", m_Mass);
    f.Field("drag", m_Drag);
    f.Field("angularDrag", m_AngularDrag);
    f.Field("isKinematic", m_IsKinematic);
    f.Field("useGravity", m_UseGravity);
    f.Field("continuousCollision", m_ContinuousCollision);
}

} // namespace engine::physics
