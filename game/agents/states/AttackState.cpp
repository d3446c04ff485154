/*
 * Kills the caught player by a timed routine that runs beside the frame updates. Entering sets the
 * attack pose and starts the routine, which paralyzes the player, waits and then deals the damage;
 * leaving stops it and clears the pose. OnUpdate deals no damage itself: it turns the enemy and
 * chooses the next state.
 */
#include "game/agents/states/AttackState.h"

#include "engine/data/Fields.h"
#include "game/agents/Enemy.h"
#include "game/agents/states/IEnemyBody.h"
#include "game/agents/states/StateSteps.h"
#include "game/core/IPlayer.h"
#include "game/core/InterfaceRef.h"
#include "game/core/settings/UserSettings.h"

namespace game {

using engine::Vec3;
using namespace steps;

void AttackState::Reflect(engine::Fields& f) {
    f.Field("speed", m_Speed);
    f.Field("lookAtWeight", m_LookAtWeight);
    f.Field("lookAtAngleThreshold", m_LookAtAngleThreshold);
    f.Field("slerpSpeed", m_SlerpSpeed);
    f.Field("killTime", m_KillTime);
}

void AttackState::OnEnterState() {
    IEnemyBody* m = m_Machine;
    if (!m) return;
    m->NavAgentControl(true, true);
    m->SetSeeking(0);
    m->SetFeeding(false);
    m->SetSpeed(m_Speed);
    m_CurrentLookAtWeight = 0;
    m->SetAttackType(1);
    // A routine left from an earlier entry is stopped before its handle is overwritten, so two
    // blows cannot be pending at once.
    m->RoutineRunner().StopRoutine(m_KillRoutine);
    m_KillRoutine = m->RoutineRunner().StartRoutine(KillRoutine(m_KillTime));
}

void AttackState::OnExitState() {
    IEnemyBody* m = m_Machine;
    if (!m) return;
    // Leaving before the blow lands spares the player from it.
    m->RoutineRunner().StopRoutine(m_KillRoutine);
    m->SetAttackType(0);
}

bool AttackState::IsKilling() const {
    return m_Machine && m_Machine->RoutineRunner().IsRoutineRunning(m_KillRoutine);
}

engine::Routine AttackState::KillRoutine(float killTime) {
    auto* enemy = dynamic_cast<Enemy*>(Owner());
    // The player is paralyzed before the wait, and KillPlayer looks the player up again after it
    // instead of keeping a pointer across the pause.
    if (IPlayer* p = ThePlayer()) p->Paralyze(enemy);
    if (enemy) enemy->Attack();
    co_await engine::wait::Seconds{killTime};
    KillPlayer();
}

void AttackState::KillPlayer() {
    if (!m_Machine) return;
    if (IPlayer* p = ThePlayer()) {
        // The damage equals the health left, so a player with 35 health takes 35.
        p->TakeDamage(p->Health());
        if (Agent* owner = Owner()) UserSettings::Rumble(owner->world(), 1.f, 1.f, 0.6f);
    }
}

void AttackState::SetAttackAnim(int param) {
    if (m_Machine) m_Machine->SetAttackType(param);
}

AIStateType AttackState::OnUpdate() {
    IEnemyBody* m = m_Machine;
    if (!m) return AIStateType::Attack;
    const Agent* owner = Owner();
    // The enemy's own death is tested first, so it wins over a missing or dead player.
    if (owner && !owner->IsAlive()) return AIStateType::Dead;
    IPlayer* player = ThePlayer();
    if (!player) return AIStateType::Alerted;
    // The factor is a share of the turn that remains: at the default speed of 5, a frame of 0.02
    // seconds covers a tenth of it.
    if (!m->useRootRotation()) TurnTowards(player->Position() - Position(), DeltaTime() * m_SlerpSpeed);
    return player->IsAlive() ? AIStateType::Attack : AIStateType::Alerted;
}

void AttackState::OnAnimationIKUpdated() {
    if (m_Machine)
        LookAtTarget(m_LookAtAngleThreshold, m_LookAtWeight, m_CurrentLookAtWeight);
}

} // namespace game
