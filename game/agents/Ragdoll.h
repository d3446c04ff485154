#pragma once
// The physical skeleton of a character: its bodies follow the animation (kinematic) until the
// character dies as a ragdoll, and its root returns to its recorded pose when switched off.
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/agents/Agent.h"

namespace game {

class Ragdoll : public AgentComponent, public IRagdoll {
public:
    void EnableRagdoll(bool enable) override;
    const std::vector<engine::Ref<engine::physics::Rigidbody>>& Bodies() const override { return m_Bodies; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize(Agent* agent) override;

private:
    std::vector<engine::Ref<engine::physics::Rigidbody>> m_Bodies;
    engine::Vec3 m_OrgPos{0};
    engine::Quat m_OrgRotation{1, 0, 0, 0};
    bool m_IsEnabled = false;
};

} // namespace game
