/*
 * Joins bodies in two ways: a spring is a force computed here on each step, a character joint is a
 * Bullet cone-twist constraint. Enabling a joint gives it a slot in BulletWorld's table, and
 * BuildJoint makes it ready once the bodies it needs are in the world; StepJoints keeps trying
 * until then. StepJoints sets forces and break thresholds for the coming Bullet step, so it
 * belongs before that step, and CheckJoints, which looks for constraints Bullet has disabled,
 * belongs after it. m_Broken carries the verdict between them.
 */
#include "engine/physics/Joints.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

namespace {

// There are two kinds of joint, so whatever is not a spring is named a CharacterJoint; the casts
// that follow js.spring rest on the same rule.
const char* NameOf(const Joint& j) {
    return dynamic_cast<const SpringJoint*>(&j) ? "SpringJoint" : "CharacterJoint";
}

// The negated comparison makes kUnbreakable itself, and anything above it, count as unbreakable.
bool Unbreakable(float f) {
    return !(f < kUnbreakable);
}

// Why a joint's values cannot be simulated, or empty.
std::string Check(const Joint& j) {
    if (!IsFinite(j.anchor()) || !IsFinite(j.connectedAnchor())) return "anchors must be finite";
    if (!(j.breakForce() > 0)) return "break force must be positive";
    if (auto* s = dynamic_cast<const SpringJoint*>(&j)) {
        if (!(s->spring() >= 0) || !std::isfinite(s->spring())) return "spring must be 0 or more";
        if (!(s->damper() >= 0) || !std::isfinite(s->damper())) return "damper must be 0 or more";
        // Testing maxDistance for finiteness is enough: an infinite minDistance would exceed it
        // and fail the last comparison.
        if (!(s->minDistance() >= 0) || !std::isfinite(s->maxDistance()) ||
            s->maxDistance() < s->minDistance())
            return "distances must satisfy 0 <= minDistance <= maxDistance";
    }
    if (auto* c = dynamic_cast<const CharacterJoint*>(&j)) {
        // The squared length is compared, so axes shorter than about 1e-6 are refused. BuildJoint
        // normalizes the axis and would otherwise divide by almost nothing.
        if (!IsFinite(c->axis()) || glm::dot(c->axis(), c->axis()) < 1e-12f)
            return "axis must be a non-zero direction";
        if (!(c->swingLimit() >= 0 && c->swingLimit() <= 180) ||
            !(c->twistLimit() >= 0 && c->twistLimit() <= 180))
            return "swing and twist limits must lie in [0, 180] degrees";
        if (!(c->projectionDistance() >= 0)) return "projection distance must be 0 or more";
    }
    return {};
}

// Where the body is now as the game sees it: a body moved this frame reaches Bullet at the next step.
btTransform BodyPose(const Rigidbody& b) {
    return btTransform(ToBt(b.transform().rotation()), ToBt(b.transform().position()));
}

} // namespace

// --- Joint ------------------------------------------------------------------------------------

Joint::~Joint() = default;

bool Joint::Validate(std::string& problem) const {
    problem = Check(*this);
    return problem.empty();
}

void Joint::OnEnable() {
    // A broken joint must not come back when its object is switched off and on again.
    if (m_Broken) return;
    BulletWorld::Of(world()).AddJoint(*this);
}

void Joint::OnDisable() {
    BulletWorld::Of(world()).RemoveJoint(*this);
}

// Applies changed values by taking the joint out and adding it again, which runs Check anew. If
// Check now refuses the values, the joint stays out of the world with m_Slot at -1. A joint that
// is not in the world has nothing to rebuild.
void Joint::Rebuild() {
    if (m_Slot < 0) return;
    BulletWorld& im = BulletWorld::Of(world());
    im.RemoveJoint(*this);
    im.AddJoint(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    m_ConnectedBody = body;
    Rebuild();
}

void Joint::SetAnchor(const Vec3& anchor) {
    m_Anchor = anchor;
    Rebuild();
}

void Joint::SetConnectedAnchor(const Vec3& anchor) {
    m_ConnectedAnchor = anchor;
    Rebuild();
}

void Joint::SetBreakForce(float newtons) {
    if (!(newtons > 0)) {
        RefusePhysics(gameObject(), NameOf(*this), "break force must be positive");
        return;
    }
    // Infinity is stored as kUnbreakable, so the field stays a finite number.
    m_BreakForce = std::isinf(newtons) ? kUnbreakable : newtons;
    if (m_Slot < 0) return;
    JointSlot& js = BulletWorld::Of(world()).joints[m_Slot];
    // A spring has no constraint, and neither has a joint still waiting for its bodies; for them
    // the stored force is read later. Bullet compares impulses, so the force is multiplied by the
    // step: 600 N over 0.02 s gives a threshold of 12 N s.
    if (js.constraint)
        js.constraint->setBreakingImpulseThreshold(
            Unbreakable(m_BreakForce) ? SIMD_INFINITY : m_BreakForce * world().time().fixedDeltaTime);
}

void Joint::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("connectedBody", m_ConnectedBody);
    f.Field("anchor", m_Anchor);
    f.Field("connectedAnchor", m_ConnectedAnchor);
    f.Field("autoConfigureConnectedAnchor", m_AutoConfigure);
    f.Field("breakForce", m_BreakForce);
}

// No Rebuild is needed for the spring's values, because StepJoints reads them from the component
// on each step.
void SpringJoint::SetSpring(float spring) {
    if (spring >= 0 && std::isfinite(spring))
        m_Spring = spring;
    else
        RefusePhysics(gameObject(), "SpringJoint", "spring must be 0 or more");
}

void SpringJoint::SetDamper(float damper) {
    if (damper >= 0 && std::isfinite(damper))
        m_Damper = damper;
    else
        RefusePhysics(gameObject(), "SpringJoint", "damper must be 0 or more");
}

void SpringJoint::SetMinDistance(float metres) {
    if (metres >= 0 && std::isfinite(metres))
        m_MinDistance = metres;
    else
        RefusePhysics(gameObject(), "SpringJoint", "minimum distance must be 0 or more");
}

void SpringJoint::SetMaxDistance(float metres) {
    if (metres >= 0 && std::isfinite(metres))
        m_MaxDistance = metres;
    else
        RefusePhysics(gameObject(), "SpringJoint", "maximum distance must be 0 or more");
}

void SpringJoint::Reflect(Fields& f) {
    Joint::Reflect(f);
    f.Field("spring", m_Spring);
    f.Field("damper", m_Damper);
    f.Field("minDistance", m_MinDistance);
    f.Field("maxDistance", m_MaxDistance);
}

// The axis is built into the constraint's frames, so a change needs a new constraint. A bad value
// is stored here and refused by Check when the joint is added.
void CharacterJoint::SetAxis(const Vec3& axis) {
    m_Axis = axis;
    Rebuild();
}

void CharacterJoint::SetSwingLimit(float degrees) {
    m_SwingLimit = degrees;
    Rebuild();
}

void CharacterJoint::SetTwistLimit(float degrees) {
    m_TwistLimit = degrees;
    Rebuild();
}

void CharacterJoint::Reflect(Fields& f) {
    Joint::Reflect(f);
    f.Field("axis", m_Axis);
    f.Field("swingLimit", m_SwingLimit);
    f.Field("twistLimit", m_TwistLimit);
    f.Field("enableProjection", m_EnableProjection);
    f.Field("projectionDistance", m_ProjectionDistance);
}

// --- In the world -----------------------------------------------------------------------------

void BulletWorld::AddJoint(Joint& j) {
    // A joint that already holds a slot is left alone, so adding twice does no harm.
    if (j.m_Slot >= 0) return;
    const std::string why = Check(j);
    if (!why.empty()) {
        RefusePhysics(j.gameObject(), NameOf(j), why);
        return;
    }
    if (!j.GetComponent<Rigidbody>()) {
        RefusePhysics(j.gameObject(), NameOf(j), "it needs a Rigidbody on the same object");
        return;
    }
    // Takes a freed slot before growing the table. Slots are never erased, which keeps the indices
    // held in m_Slot valid.
    const int slot = [&] {
        if (!freeJoints.empty()) {
            const int i = freeJoints.back();
            freeJoints.pop_back();
            return i;
        }
        joints.emplace_back();
        return static_cast<int>(joints.size()) - 1;
    }();
    // The reference is taken after the table may have grown, since emplace_back can move its
    // elements.
    JointSlot& js = joints[slot];
    js = JointSlot{};
    js.joint = &j;
    js.spring = dynamic_cast<SpringJoint*>(&j) != nullptr;
    // Remembers that a connected body was asked for. BuildJoint can then tell a body that is
    // missing from a joint meant to be fixed to the world.
    js.connectedId = j.m_ConnectedBody.Id();
    j.m_Slot = slot;
    BuildJoint(slot); // waits for the bodies when they are not in the world yet
}

void BulletWorld::DestroyConstraint(JointSlot& js) {
    if (!js.constraint) return;
    // Bullet's world holds a plain pointer to the constraint, so it must be removed there before
    // it is freed.
    bt->removeConstraint(js.constraint.get());
    js.constraint.reset();
}

void BulletWorld::RemoveJoint(Joint& j) {
    const int slot = j.m_Slot;
    if (slot < 0) return;
    DestroyConstraint(joints[slot]);
    joints[slot] = JointSlot{};
    j.m_Slot = -1;
    freeJoints.push_back(slot);
}

// Detaches the joints that use this body slot, because their constraints refer to the Bullet body.
// The joints keep their own slots and become not ready, so StepJoints builds them again when the
// bodies are back.
void BulletWorld::ReleaseJointsOf(int body) {
    for (JointSlot& js : joints) {
        if (!js.joint || !js.ready || (js.bodyA != body && js.bodyB != body)) continue;
        DestroyConstraint(js);
        js.ready = false;
    }
}

bool BulletWorld::BuildJoint(int slot) {
    JointSlot& js = joints[slot];
    Joint& j = *js.joint;
    Rigidbody* a = j.GetComponent<Rigidbody>();
    Rigidbody* b = j.m_ConnectedBody.Get();
    // Returning false leaves js.ready unset, which is what makes StepJoints try again on the next
    // step.
    if (!a || a->m_Slot < 0) return false;
    if (js.connectedId && (!b || b->m_Slot < 0)) return false; // connected body not (yet) in the world
    js.bodyA = a->m_Slot;
    js.bodyB = b ? b->m_Slot : -1;
    btRigidBody* ra = bodies[js.bodyA].body.get();
    btRigidBody* rb = b ? bodies[js.bodyB].body.get() : nullptr;

    const Transform& ta = j.transform();
    const Vec3 worldAnchor = ta.TransformPoint(j.m_Anchor);
    js.anchorA = BodyPose(*a).inverse() * ToBt(worldAnchor);
    if (j.m_AutoConfigure) {
        // Puts the connected anchor at the same world point as the joint's own, so the joint
        // starts without a gap. Without a connected body the anchor is kept in world space.
        j.m_ConnectedAnchor = b ? b->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
    }
    const Vec3 worldConnected = b ? b->transform().TransformPoint(j.m_ConnectedAnchor) : j.m_ConnectedAnchor;
    js.anchorB = rb ? BodyPose(*b).inverse() * ToBt(worldConnected) : ToBt(worldConnected);

    if (!js.spring) {
        auto& cj = static_cast<CharacterJoint&>(j);
        // The constraint's frame: x along the twist axis, in each body's frame.
        const Vec3 axisWorld = glm::normalize(ta.TransformDirection(cj.m_Axis));
        // The shortest turn from X to the axis leaves the roll around it open. That does not
        // matter here, since both swing limits are equal and both frames use the same rotation, so
        // twist starts at zero.
        const Quat frameRot = glm::rotation(Vec3(1, 0, 0), axisWorld);
        const btTransform frameWorld(ToBt(frameRot), ToBt(worldAnchor));
        const btTransform frameA = BodyPose(*a).inverse() * frameWorld;
        btTransform frameB = frameWorld;
        frameB.setOrigin(ToBt(worldConnected));
        if (rb) frameB = BodyPose(*b).inverse() * frameB;
        std::unique_ptr<btConeTwistConstraint> c =
            rb ? std::make_unique<btConeTwistConstraint>(*ra, *rb, frameA, frameB)
               : std::make_unique<btConeTwistConstraint>(*ra, frameA);
        const btScalar swing = cj.m_SwingLimit * math::kDegToRad;
        // Bullet takes these limits in radians, so a swing limit of 90 degrees becomes about
        // 1.571.
        c->setLimit(swing, swing, cj.m_TwistLimit * math::kDegToRad);
        c->setBreakingImpulseThreshold(Unbreakable(j.m_BreakForce) ? SIMD_INFINITY : j.m_BreakForce * lastDt);
        // The second argument turns off collisions between the two linked bodies, which would
        // otherwise push against each other at the joint.
        bt->addConstraint(c.get(), true);
        js.constraint = std::move(c);
    }
    js.ready = true;
    return true;
}

void BulletWorld::StepJoints(float dt) {
    for (size_t i = 0; i < joints.size(); ++i) {
        JointSlot& js = joints[i];
        if (!js.joint) continue;
        if (!js.ready && !BuildJoint(static_cast<int>(i))) continue;
        // The threshold is an impulse and depends on the step length, so it is set again for this
        // dt.
        if (js.constraint)
            js.constraint->setBreakingImpulseThreshold(
                Unbreakable(js.joint->m_BreakForce) ? SIMD_INFINITY : js.joint->m_BreakForce * dt);
        if (!js.spring) continue;
        auto& s = static_cast<SpringJoint&>(*js.joint);
        btRigidBody* ra = bodies[js.bodyA].body.get();
        btRigidBody* rb = js.bodyB >= 0 ? bodies[js.bodyB].body.get() : nullptr;
        const btVector3 pa = ra->getWorldTransform() * js.anchorA;
        const btVector3 pb = rb ? rb->getWorldTransform() * js.anchorB : js.anchorB;
        btVector3 d = pb - pa;
        const btScalar len = d.length();
        // Between the two distances the spring is slack. With limits of 1 and 2 metres, a length
        // of 2.5 gives a stretch of 0.5 and pulls the ends together, while 0.6 gives -0.4 and
        // pushes them apart.
        btScalar stretch = 0;
        if (len > s.m_MaxDistance)
            stretch = len - s.m_MaxDistance;
        else if (len < s.m_MinDistance)
            stretch = len - s.m_MinDistance;
        // Anchors that coincide give no direction to push along, and the division below would
        // fail.
        if (stretch == 0 || len < btScalar(1e-6)) continue;
        d /= len;
        // The velocity at the anchor includes the body's spin, so a body turning around its centre
        // is damped as well.
        const btVector3 va = ra->getVelocityInLocalPoint(pa - ra->getCenterOfMassPosition());
        const btVector3 vb =
            rb ? rb->getVelocityInLocalPoint(pb - rb->getCenterOfMassPosition()) : btVector3(0, 0, 0);
        // The damper works on the speed at which the anchors separate along d. With spring 100,
        // stretch 0.5, damper 5 and separation at 2 m/s, the force is 50 + 10 = 60 N.
        const btScalar force = s.m_Spring * stretch + s.m_Damper * (vb - va).dot(d);
        // A spring pulled past its break force snaps.
        if (!Unbreakable(s.m_BreakForce) && std::abs(force) > s.m_BreakForce) {
            // The joint is only marked here; CheckJoints takes it out and destroys it.
            js.ready = false;
            s.m_Broken = true;
            continue;
        }
        const btVector3 f = d * force;
        if (!ra->isStaticOrKinematicObject()) {
            // d points from A to B, so a positive force draws A towards B, and B receives the
            // opposite force. Bullet expects the offset from the centre of mass. The bodies are
            // woken because a sleeping one would not respond.
            ra->applyForce(f, pa - ra->getCenterOfMassPosition());
            ra->activate(true);
        }
        if (rb && !rb->isStaticOrKinematicObject()) {
            rb->applyForce(-f, pb - rb->getCenterOfMassPosition());
            rb->activate(true);
        }
    }
}

void BulletWorld::CheckJoints() {
    for (size_t i = 0; i < joints.size(); ++i) {
        JointSlot& js = joints[i];
        if (!js.joint) continue;
        Joint& j = *js.joint;
        // Bullet disables a constraint whose impulse went over its threshold, and this is how the
        // break is noticed.
        if (js.constraint && !js.constraint->isEnabled()) j.m_Broken = true;
        if (j.m_Broken) {
            // The slot is freed before the component is destroyed, so a later OnDisable finds
            // m_Slot at -1 and does nothing. RemoveJoint also clears js, which must not be used
            // afterwards.
            RemoveJoint(j);
            world.Destroy(&j);
            continue;
        }
        if (js.spring || !js.ready) continue;
        auto& cj = static_cast<CharacterJoint&>(j);
        if (!cj.m_EnableProjection) continue;
        // Projection: pull a drifting limb back to its socket.
        btRigidBody* ra = bodies[js.bodyA].body.get();
        if (ra->isStaticOrKinematicObject()) continue;
        btRigidBody* rb = js.bodyB >= 0 ? bodies[js.bodyB].body.get() : nullptr;
        const btVector3 pa = ra->getWorldTransform() * js.anchorA;
        const btVector3 pb = rb ? rb->getWorldTransform() * js.anchorB : js.anchorB;
        const btVector3 gap = pb - pa;
        if (gap.length() <= cj.m_ProjectionDistance) continue;
        btTransform moved = ra->getWorldTransform();
        // Closes the whole gap, not just the part over the limit: with a limit of 0.1 and a gap of
        // 0.25, body A moves 0.25. Its rotation is kept.
        moved.setOrigin(moved.getOrigin() + gap);
        ra->setWorldTransform(moved);
        BodySlot& body = bodies[js.bodyA];
        // The game object and the slot's stored position are updated along with Bullet, so that
        // the three agree on where the body is.
        body.rb->transform().SetPosition(ToVec(moved.getOrigin()));
        body.position = body.rb->transform().position();
    }
}

} // namespace engine::physics
