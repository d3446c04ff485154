#pragma once
// The physical skeleton of a character: its bodies follow the animation (kinematic) until the
// character dies as a ragdoll, and its root returns to its recorded pose when switched off.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/agents/Agent.h"

namespace game {

class Ragdoll : public AgentComponent, public IRagdoll {
public:
    void EnableRagdoll(bool enable) override;
    const std::vector<engine::Ref<engine::physics::Rigidbody>>& Bodies() const override { return m_Bodies; }

    // Seconds a skinned character takes to blend from where its bodies lay into its clips.
    float GetUpBlend = 0.4f;

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize(Agent* agent) override;

private:
    std::vector<engine::Ref<engine::physics::Rigidbody>> m_Bodies;
    // The character's animator: bodies named like its skeleton's joints follow them, and pose
    // them while limp.
    engine::Ref<engine::anim::Animator> m_Animator;
    engine::Vec3 m_OrgPos{0};
    engine::Quat m_OrgRotation{1, 0, 0, 0};
    bool m_IsEnabled = false;
};

} // namespace game
