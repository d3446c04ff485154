/*
 * Runs the enemy after its target through a chain of steps: attack or loss, arrival, a broken
 * path, movement, then the target itself. The first step to answer a state ends the frame, so
 * their order is their priority. The target must be set before entry, since the first destination
 * is read from it. Arrival at a noise may also come through OnDestinationReached, which returns no
 * state and leaves a flag for the next OnUpdate.
 */
#include "game/core/settings/GameSettings.h"
#include "game/agents/states/PursuitState.h"

#include <algorithm>

#include "engine/data/Fields.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/states/IEnemyBody.h"
#include "game/core/IRound.h"
#include "game/agents/states/StateSteps.h"

namespace game {

using engine::Vec3;
using namespace steps;

void PursuitState::Reflect(engine::Fields& f) {
    f.Field("speed", m_Speed);
    f.Field("slerpSpeed", m_SlerpSpeed);
    f.Field("repathDistanceMultiplier", m_RepathDistanceMultiplier);
    f.Field("repathVisualMinDuration", m_RepathVisualMinDuration);
    f.Field("repathVisualMaxDuration", m_RepathVisualMaxDuration);
    f.Field("repathAudioMinDuration", m_RepathAudioMinDuration);
    f.Field("repathAudioMaxDuration", m_RepathAudioMaxDuration);
    f.Field("maxDuration", m_MaxDuration);
}

void PursuitState::State(engine::Fields& f) {
    f.Field("Timer", m_Timer);
    f.Field("SpeedBonus", m_SpeedBonus);
}

void PursuitState::OnEnterState() {
    IEnemyBody* m = m_Machine;
    if (!m) return;
    Quiet(m);
    const IRound* d = m->Round();
    const DifficultySettings* difficulty = d ? d->Difficulty() : nullptr;
    m_SpeedBonus = difficulty ? difficulty->AISpeedBonus : 0;
    m_Timer = 0;
    m_RepathTimer = 0;
    m->SetDestination(m->targetPosition());
    if (engine::nav::NavAgent* nav = m->NavAgent()) nav->SetStopped(false);
    m_CurrentLookAtWeight = 0;
    m_PlayerTarget = d ? d->GetPlayer() : nullptr;
}

AIStateType PursuitState::OnUpdate() {
    IEnemyBody* m = m_Machine;
    if (!m) return AIStateType::Pursuit;
    const float dt = DeltaTime();
    m_Timer += dt;
    m_RepathTimer += dt;
    if (m_Timer > m_MaxDuration) return AIStateType::Patrol; // gives up
    if (auto next = DecideAttackOrLoss()) return *next;
    if (auto next = ReactToArrival()) return *next;
    engine::nav::NavAgent* nav = m->NavAgent();
    if (!nav) return AIStateType::Pursuit;
    if (IsPathBroken(*nav)) {
        m->SetDestination(nav->pathEndPosition());
        return AIStateType::Alerted;
    }
    if (auto next = RunAlongPath(*nav, dt)) return *next;
    return FollowTarget();
}

std::optional<AIStateType> PursuitState::DecideAttackOrLoss() {
    IEnemyBody* m = m_Machine;
    const IPlayer* player = m_PlayerTarget.Get();
    if (m->targetType() == AITargetType::Visual_Player) {
        // Melee is tested before hiding, so a player within reach leads to Attack rather than a
        // loss. Without a player the hiding test is skipped.
        if (m->GetIsInMeleeRange() && IsPlayerWithinReach()) return AIStateType::Attack;
        if (player && player->Hidden()) return AIStateType::TargetLost;
    }
    // Set by OnDestinationReached and cleared as it is read, so one arrival asks for one loss.
    if (m_IsTargetLostRequest) {
        m_IsTargetLostRequest = false;
        return AIStateType::TargetLost;
    }
    return std::nullopt;
}

std::optional<AIStateType> PursuitState::ReactToArrival() {
    IEnemyBody* m = m_Machine;
    if (!m->isTargetReached()) return std::nullopt;
    if (m->targetType() == AITargetType::Audio) {
        // The heard threat goes with the target, or the noise just checked could call the enemy
        // again.
        m->ClearTarget();
        m->HeardThreat().Clear();
        return AIStateType::Alerted;
    }
    if (m->targetType() == AITargetType::Visual_Player && !m->GetIsInMeleeRange()) return AIStateType::Alerted;
    return std::nullopt;
}

// A path still being worked out does not count as missing, but its status must be Complete even
// then.
bool PursuitState::IsPathBroken(const engine::nav::NavAgent& nav) {
    return nav.isPathStale() || (!nav.hasPath() && !nav.pathPending()) ||
           nav.pathStatus() != engine::nav::PathStatus::Complete;
}

std::optional<AIStateType> PursuitState::RunAlongPath(const engine::nav::NavAgent& nav, float dt) {
    IEnemyBody* m = m_Machine;
    if (nav.pathPending()) {
        // Speed is zero while the path is worked out, but no state is answered, so FollowTarget
        // still runs this frame.
        m->SetSpeed(0);
        return std::nullopt;
    }
    m->SetSpeed(m_Speed + m_SpeedBonus);
    const bool seen = m->SeenThreat().type == AITargetType::Visual_Player;
    // At a target in sight the body faces it at once; on the way it turns gradually along the
    // agent's velocity; both only when root motion does not turn it. Reached noises, and a reached
    // player beyond melee range, were already dealt with by ReactToArrival.
    if (!m->useRootRotation() && m->targetType() == AITargetType::Visual_Player && seen && m->isTargetReached()) {
        FaceAtOnce(m->targetPosition() - Position());
    } else if (!m->useRootRotation() && !m->isTargetReached() && nav.desiredVelocity() != Vec3(0)) {
        TurnTowards(nav.desiredVelocity(), dt * m_SlerpSpeed);
    } else if (m->isTargetReached()) {
        return AIStateType::TargetLost;
    }
    return std::nullopt;
}

AIStateType PursuitState::FollowTarget() {
    IEnemyBody* m = m_Machine;
    if (m->SeenThreat().type == AITargetType::Visual_Player) {
        AITarget& threat = m->SeenThreat();
        // Must come before SetTarget: it compares the old target position with the threat's, and
        // afterwards there would be no move to find.
        RepathTowards(threat, m_RepathVisualMinDuration, m_RepathVisualMaxDuration);
        m->SetTarget(threat);
        return KeepOnPath(threat, threat.position);
    }
    if (m->targetType() == AITargetType::Visual_Player) // the last place the player was seen
        return KeepOnPath(m->SeenThreat(), m->targetPosition());
    // Reached only when no player is seen or still held as the target, so a noise cannot draw the
    // enemy off one here.
    if (m->HeardThreat().type == AITargetType::Audio && m->targetType() == AITargetType::Audio) {
        AITarget& threat = m->HeardThreat();
        if (m->targetColliderID() != threat.ColliderID()) { // another noise source
            m->SetTarget(threat);
            return AIStateType::Alerted;
        }
        RepathTowards(threat, m_RepathAudioMinDuration, m_RepathAudioMaxDuration);
        m->SetTarget(threat);
        return KeepOnPath(threat, threat.position);
    }
    return AIStateType::Pursuit;
}

// By default a threat 20 units away gives 20 * 0.035 = 0.7 seconds; one 2 units away gives 0.07,
// which stands for a seen player but is raised to 0.25 for a noise.
void PursuitState::RepathTowards(const AITarget& threat, float minDelay, float maxDelay) {
    IEnemyBody* m = m_Machine;
    // The farther the threat, the longer a new path waits.
    const float delay = std::clamp(threat.distance * m_RepathDistanceMultiplier, minDelay, maxDelay);
    if (m->targetPosition() != threat.position && m_RepathTimer > delay) {
        m->SetDestination(threat.position);
        m_RepathTimer = 0;
    }
}

AIStateType PursuitState::KeepOnPath(AITarget& threat, Vec3 goal) {
    const Vec3 to = m_Machine->SetDestination(goal);
    if (to == Vec3(0)) { // nowhere on the mesh to run to
        threat.Clear();
        return AIStateType::Alerted;
    }
    threat.SetPosition(to);
    return AIStateType::Pursuit;
}

void PursuitState::OnDestinationReached(bool isReached) {
    IEnemyBody* m = m_Machine;
    // Only a noise is handled here; arrival at a seen player is judged in OnUpdate.
    if (!m || !isReached || m->targetType() != AITargetType::Audio) return;
    m->ClearTarget();
    m_IsTargetLostRequest = true;
    m->HeardThreat().Clear();
}

void ZombiePursuitState::Reflect(engine::Fields& f) {
    // Without the base call the settings of the chase itself would be missing from this state's
    // fields.
    PursuitState::Reflect(f);
    f.Field("lookAtWeight", m_LookAtWeight);
    f.Field("lookAtAngleThreshold", m_LookAtAngleThreshold);
}

void ZombiePursuitState::OnAnimationIKUpdated() {
    if (m_Machine)
        LookAtTarget(m_LookAtAngleThreshold, m_LookAtWeight, m_CurrentLookAtWeight);
}

} // namespace game
