#include "game/agents/Ragdoll.h"

namespace game {

void Ragdoll::Reflect(engine::Fields& f) {
    AgentComponent::Reflect(f);
}

void Ragdoll::OnInitialize(Agent*) {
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
    for (const auto& ref : m_Bodies)
        if (engine::physics::Rigidbody* b = ref.Get()) b->SetKinematic(!enable);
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
