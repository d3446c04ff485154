/*
 * Carries out two steps the states share: sending the agent off and resetting the body.
 */
#include "game/agents/states/StateSteps.h"

#include "engine/nav/NavAgent.h"
#include "game/agents/states/IEnemyBody.h"

namespace game::steps {

using engine::Vec3;

void GoTo(engine::nav::NavAgent* nav, const Vec3& p) {
    if (!nav) return;
    if (p != Vec3(0)) nav->SetDestination(p);
    // The stop is lifted even when a zero point left the destination alone.
    nav->SetStopped(false);
}

void Quiet(IEnemyBody* m) {
    m->NavAgentControl(true, true);
    m->SetSeeking(0);
    m->SetFeeding(false);
    m->SetAttackType(0);
}

} // namespace game::steps
