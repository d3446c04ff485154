/*
 * Hands a body part its owner, and takes a limb off a character and puts it back. Initialize
 * stores the owner and then lets the limb record its joint, the body it hangs on and its local
 * pose. Separate swaps the visible objects, weakens the joint and releases the limb's part of the
 * skeleton, and OnReset undoes this from the recorded values, so Initialize has to run before
 * either.
 */
#include "game/agents/Bodypart.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "game/agents/Agent.h"

namespace game {

// The owner is stored before the hook runs, so an override can already call Owner().
void Bodypart::Initialize(Agent* agent) {
    m_Owner = agent;
    OnInitialize();
}

void SeparableBodypart::Reflect(engine::Fields& f) {
    Bodypart::Reflect(f);
    f.Field("ToHide", ToHide);
    f.Field("ToShow", ToShow);
    f.Field("Effects", Effects);
}

void SeparableBodypart::OnInitialize() {
    m_CharacterJoint = GetComponent<engine::physics::CharacterJoint>();
    // The connected body is kept apart from the joint, because OnReset needs it after the joint
    // has broken and gone.
    if (engine::physics::CharacterJoint* joint = m_CharacterJoint.Get())
        m_ConenctedObject = joint->connectedBody();
    m_OriginalPosition = transform().localPosition();
    m_OriginalRotation = transform().localRotation();
}

void SeparableBodypart::Separate() {
    for (const auto& o : ToHide)
        if (engine::GameObject* go = o.Get()) go->SetActive(false);
    for (const auto& o : ToShow)
        if (engine::GameObject* go = o.Get()) go->SetActive(true);
    if (engine::physics::CharacterJoint* joint = m_CharacterJoint.Get()) {
        // With so low a limit a small pull snaps the joint, so physics parts the limb rather than
        // this call.
        joint->SetBreakForce(1);
        joint->SetEnableProjection(true);
    }
    for (const auto& e : Effects)
        if (GameplayEffect* effect = e.Get()) effect->Activate();
    // On a skinned character the limb's joints, and so its part of the mesh, go with the limb.
    if (engine::anim::Animator* a = SkeletonAnimator()) a->DetachJoint(a->JointIdOfNode(transform()));
}

// Null for a missing owner, a missing animator or one without a skeleton, so one check covers all
// three.
engine::anim::Animator* SeparableBodypart::SkeletonAnimator() const {
    Agent* owner = Owner();
    engine::anim::Animator* a = owner ? owner->GetComponentInChildren<engine::anim::Animator>(true) : nullptr;
    return a && a->skeleton() ? a : nullptr;
}

void SeparableBodypart::OnReset() {
    if (engine::anim::Animator* a = SkeletonAnimator()) a->ReattachJoints();
    for (const auto& o : ToHide)
        if (engine::GameObject* go = o.Get()) go->SetActive(true);
    for (const auto& o : ToShow)
        if (engine::GameObject* go = o.Get()) go->SetActive(false);
    // A broken joint is gone: the limb gets a new one to the same body.
    if (!m_CharacterJoint) {
        auto* joint = gameObject().AddComponent<engine::physics::CharacterJoint>();
        joint->SetConnectedBody(m_ConenctedObject.Get());
        m_CharacterJoint = joint;
    }
    engine::physics::CharacterJoint* joint = m_CharacterJoint.Get();
    // An infinite limit holds the limb on until Separate lowers it again.
    joint->SetBreakForce(std::numeric_limits<float>::infinity());
    joint->SetEnableProjection(true);
    transform().SetLocalPosition(m_OriginalPosition);
    transform().SetLocalRotation(m_OriginalRotation);
}

void DragPoint::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("Type", Type);
}

} // namespace game
