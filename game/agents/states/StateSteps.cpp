#include "game/agents/states/StateSteps.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/EnemyStateMachine.h"

namespace game::steps {

using engine::Vec3;

void GoTo(engine::nav::NavAgent* nav, const Vec3& p) {
    if (!nav) return;
    if (p != Vec3(0)) nav->SetDestination(p);
    nav->SetStopped(false);
}

void Quiet(EnemyStateMachine* m) {
    m->NavAgentControl(true, true);
    m->SetSeeking(0);
    m->SetFeeding(false);
    m->SetAttackType(0);
}

void LookAtTarget(EnemyStateMachine* m, float threshold, float weight, float& current, float dt) {
    engine::anim::Animator* a = m->GetComponent<engine::anim::Animator>();
    if (!a) return;
    float goal = 0;
    if (AngleBetween(m->transform().forward(), m->targetPosition() - m->Position()) < threshold) {
        a->SetLookAtPosition(m->targetPosition() + Vec3(0, 1, 0));
        goal = weight;
    }
    current += (goal - current) * std::clamp(dt, 0.f, 1.f);
    a->SetLookAtWeight(current);
}

} // namespace game::steps
