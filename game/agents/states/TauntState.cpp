/*
 * Holds the enemy still for a short countdown, then chooses where it goes next. Entering stops the
 * agent and turns the taunt on, and leaving turns it off. When the time is up, a visible player
 * leads to pursuit, while a noise or nothing at all leads to the alerted state.
 */
#include "game/agents/states/TauntState.h"

#include "engine/data/Fields.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/Agent.h"
#include "game/agents/states/IEnemyBody.h"
#include "game/agents/states/StateSteps.h"

namespace game {

using engine::Vec3;
using namespace steps;

void TauntState::Reflect(engine::Fields& f) {
    f.Field("TauntTime", m_TauntTime);
}

void TauntState::OnEnterState() {
    IEnemyBody* m = m_Machine;
    if (!m) return;
    // The time left, not a moment: OnUpdate takes each frame off it, so 1 with frames of 0.25 ends
    // on the fourth update.
    m_TauntEndTime = m_TauntTime;
    m_PlayerTarget = ThePlayer();
    if (engine::nav::NavAgent* nav = m->NavAgent()) nav->SetStopped(true);
    m->NavAgentControl(false, false);
    m->SetSeeking(0);
    m->SetFeeding(false);
    m->SetAttackType(0);
    m->SetSpeedField(0);
    m->SetTauntType(1);
    if (Agent* owner = Owner()) owner->Attack();
}

void TauntState::OnExitState() {
    if (m_Machine) m_Machine->SetTauntType(0);
}

AIStateType TauntState::OnUpdate() {
    m_TauntEndTime -= DeltaTime();
    if (m_TauntEndTime > 0) return AIStateType::Taunt;
    IEnemyBody* m = m_Machine;
    if (!m) return AIStateType::Idle;
    const IPlayer* player = m_PlayerTarget.Get();
    // Without a round or a living player, the threats are not looked at.
    if (!m->Round() || !player || player->Health() <= 0) return AIStateType::Alerted;
    if (m->SeenThreat().type == AITargetType::Visual_Player && !player->Hidden()) {
        m->SetTarget(m->SeenThreat());
        return AIStateType::Pursuit;
    }
    if (m->HeardThreat().type == AITargetType::Audio || m->targetType() == AITargetType::Audio) {
        m->SetTarget(m->HeardThreat());
        return AIStateType::Alerted;
    }
    GoTo(m->NavAgent(), m->GetWaypointPosition(false));
    return AIStateType::Alerted;
}

} // namespace game
