/*
 * Switches a skeleton's rigid bodies between following the animation and falling freely.
 * OnInitialize has to come first, as it collects the bodies and records the root pose that
 * EnableRagdoll works with.
 */
#include "game/agents/Ragdoll.h"

namespace game {

void Ragdoll::Reflect(engine::Fields& f) {
    AgentComponent::Reflect(f);
    f.Field("GetUpBlend", GetUpBlend);
}

void Ragdoll::OnInitialize(Agent* agent) {
    m_Animator = agent ? agent->GetComponentInChildren<engine::anim::Animator>(true) : nullptr;
    // Kept in local space, so the pose put back later fits wherever the character stands by then.
    m_OrgPos = transform().localPosition();
    m_OrgRotation = transform().localRotation();
    std::vector<engine::physics::Rigidbody*> bodies;
    GetComponentsInChildren<engine::physics::Rigidbody>(bodies, true);
    m_Bodies.clear();
    for (engine::physics::Rigidbody* b : bodies)
        m_Bodies.emplace_back(b);
}

void Ragdoll::EnableRagdoll(bool enable) {
    m_IsEnabled = enable;
    // Kinematic is the reverse of enabled: limp bodies are left to the physics.
    for (const auto& ref : m_Bodies)
        if (engine::physics::Rigidbody* b = ref.Get()) b->SetKinematic(!enable);
    // Limp, the bodies pose the skeleton; getting up, it blends from there into the clip playing.
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetPoseFromNodes(enable, GetUpBlend);
    if (!enable) {
        transform().SetLocalPosition(m_OrgPos);
        transform().SetLocalRotation(m_OrgRotation);
    }
}

void Ragdoll::State(engine::Fields& f) {
    AgentComponent::State(f);
    f.Field("IsEnabled", m_IsEnabled);
}

} // namespace game
