/*
 * Supplies behaviours with time, place and dice from the world and object they belong to, and
 * passes animation movement on to navigation. Movement and turn are applied separately, each only
 * when the machine asks for root motion of that kind.
 */
#include "game/agents/states/AIState.h"

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/states/IEnemyBody.h"
#include "game/agents/states/StateSteps.h"

namespace game {

using engine::Vec3;

float AIState::FindSignedAngle(const Vec3& from, const Vec3& to) {
    if (from == to) return 0;
    const float angle = steps::AngleBetween(from, to);
    // From (0, 0, 1) to (1, 0, 0) the cross product has y = 1, which gives +90; swapping the two
    // gives -90. Opposite vectors on the ground have y = 0 and count as positive.
    return glm::cross(from, to).y >= 0 ? angle : -angle;
}

float AIState::DeltaTime() const {
    return world().time().deltaTime;
}
double AIState::SceneTime() const {
    return world().time().sceneTime;
}
Vec3 AIState::Position() const {
    return transform().position();
}
engine::Random& AIState::Random() const {
    return world().random();
}
bool AIState::RollChance(float chance) const {
    return world().random().Value() <= chance;
}

void AIState::OnAnimationUpdated() {
    if (!m_Machine) return;
    const float dt = DeltaTime();
    // A frame without elapsed time would divide by zero below.
    if (dt == 0) return;
    engine::anim::Animator* a = GetComponent<engine::anim::Animator>();
    if (!a) return;
    if (m_Machine->useRootPosition())
        if (engine::nav::NavAgent* nav = m_Machine->NavAgent()) {
            const Vec3 v = a->deltaPosition() / dt;
            // A zero movement is not passed on, so it does not overwrite the agent's velocity.
            if (v != Vec3(0)) nav->SetVelocity(v);
        }
    if (m_Machine->useRootRotation()) transform().SetRotation(a->rootRotation());
}

} // namespace game
