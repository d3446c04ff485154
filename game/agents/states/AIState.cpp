#include "game/agents/states/AIState.h"

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/AIStateMachine.h"
#include "game/agents/states/StateSteps.h"

namespace game {

using engine::Vec3;

float AIState::FindSignedAngle(const Vec3& from, const Vec3& to) {
    if (from == to) return 0;
    const float angle = steps::AngleBetween(from, to);
    return glm::cross(from, to).y >= 0 ? angle : -angle;
}

float AIState::DeltaTime() const {
    return world().time().deltaTime;
}
double AIState::SceneTime() const {
    return world().time().sceneTime;
}

void AIState::OnAnimationUpdated() {
    if (!m_StateMachine) return;
    const float dt = DeltaTime();
    if (dt == 0) return;
    engine::anim::Animator* a = m_StateMachine->GetComponent<engine::anim::Animator>();
    if (!a) return;
    if (m_StateMachine->useRootPosition())
        if (engine::nav::NavAgent* nav = m_StateMachine->NavAgent()) {
            const Vec3 v = a->deltaPosition() / dt;
            if (v != Vec3(0)) nav->SetVelocity(v);
        }
    if (m_StateMachine->useRootRotation()) m_StateMachine->transform().SetRotation(a->rootRotation());
}

} // namespace game
