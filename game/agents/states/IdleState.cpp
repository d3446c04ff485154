/*
 * Holds the enemy still for a time drawn on entry, and gives way to a threat or, when the time is
 * up, to the walk back to its patrol point.
 */
#include "game/agents/states/IdleState.h"

#include "engine/data/Fields.h"
#include "game/agents/states/IEnemyBody.h"
#include "game/agents/states/StateSteps.h"

namespace game {

using engine::Vec3;
using namespace steps;

void IdleState::Reflect(engine::Fields& f) {
    f.Field("idleTimeRange", m_IdleTimeRange);
}

void IdleState::OnEnterState() {
    IEnemyBody* m = m_Machine;
    if (!m) return;
    m_IdleTime = m_IdleTimeRange.GetValue(Random());
    m_Timer = 0;
    Quiet(m);
    m->SetSpeed(0);
    m->ClearTarget();
}

AIStateType IdleState::OnUpdate() {
    IEnemyBody* m = m_Machine;
    if (!m) return AIStateType::Idle;
    // Threats come before the timer, so one on the last frame wins over leaving.
    if (AIStateType next; m->ReactToThreats(true, next)) return next;
    m_Timer += DeltaTime();
    if (m_Timer > m_IdleTime) {
        GoTo(m->NavAgent(), m->GetWaypointPosition(false));
        return AIStateType::Alerted;
    }
    return AIStateType::Idle;
}

} // namespace game
