/*
 * Runs three stages of the hunt: the killing blow, the search after the player is lost and the
 * taunt. Each state prepares the machine on entry and then answers from OnUpdate which state comes
 * next. The search moves from choosing a point, through arrival and a delay, to leaving a trap.
 * Its progress is held in m_Destination and m_SpawnTrapTime, where zero means none.
 */
#include "game/agents/states/HuntStates.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/data/Fields.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/Enemy.h"
#include "game/agents/EnemyStateMachine.h"
#include "game/core/IRound.h"
#include "game/world/HidingPlace.h"
#include "game/world/Traps.h"

namespace game {

using engine::Vec3;

namespace {

// Clears the seeking, feeding and attack settings an earlier state may have left on the machine.
// Speed is not touched, so callers set it themselves.
void Quiet(EnemyStateMachine* m) {
    m->NavAgentControl(true, true);
    m->SetSeeking(0);
    m->SetFeeding(false);
    m->SetAttackType(0);
}

IPlayer* PlayerOf(EnemyStateMachine* m) {
    const IRound* d = m->Round();
    return d ? d->GetPlayer() : nullptr;
}

// Gives 0 to 180 degrees without a sign. A vector of no length gives 0, which callers comparing
// with a threshold read as straight ahead.
float AngleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la <= 0 || lb <= 0) return 0;
    // Rounding can push the quotient just past 1, where acos has no result, hence the clamp.
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * engine::math::kRadToDeg;
}

// Patrol points of zero are none: the agent keeps still rather than walk to the origin.
void GoTo(engine::nav::NavAgent* nav, const Vec3& p) {
    if (!nav) return;
    // A zero point leaves the agent's earlier destination in place; the agent is released either
    // way.
    if (p != Vec3(0)) nav->SetDestination(p);
    nav->SetStopped(false);
}

void LookAtTarget(EnemyStateMachine* m, float threshold, float weight, float& current, float dt) {
    engine::anim::Animator* a = m->GetComponent<engine::anim::Animator>();
    if (!a) return;
    float goal = 0;
    if (AngleBetween(m->transform().forward(), m->targetPosition() - m->Position()) < threshold) {
        a->SetLookAtPosition(m->targetPosition() + Vec3(0, 1, 0));
        goal = weight;
    }
    // Moves current by the share dt of the gap: towards 0.7 with dt 0.1 it goes from 0 to 0.07 and
    // then to 0.133.
    current += (goal - current) * std::clamp(dt, 0.f, 1.f);
    a->SetLookAtWeight(current);
}

} // namespace

// Attack

void AttackState::Reflect(engine::Fields& f) {
    f.Field("speed", m_Speed);
    f.Field("lookAtWeight", m_LookAtWeight);
    f.Field("lookAtAngleThreshold", m_LookAtAngleThreshold);
    f.Field("slerpSpeed", m_SlerpSpeed);
    f.Field("killTime", m_KillTime);
}

void AttackState::OnEnterState() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return;
    m->NavAgentControl(true, true);
    m->SetSeeking(0);
    m->SetFeeding(false);
    m->SetSpeed(m_Speed);
    m_CurrentLookAtWeight = 0;
    m->SetAttackType(1);
    // Stopped before the handle is overwritten, since OnExitState can cancel only the routine
    // whose handle is kept.
    m->StopRoutine(m_KillRoutine);
    m_KillRoutine = m->StartRoutine(KillRoutine(m_KillTime));
}

void AttackState::OnExitState() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return;
    // Leaving before the blow lands spares the player from it.
    m->StopRoutine(m_KillRoutine);
    m->SetAttackType(0);
}

bool AttackState::IsKilling() const {
    return m_Machine && m_Machine->IsRoutineRunning(m_KillRoutine);
}

// The player is paralyzed and the enemy's attack begins before the wait, the damage follows after
// it. Stopping the routine during the wait means KillPlayer is not reached.
engine::Routine AttackState::KillRoutine(float killTime) {
    auto* enemy = dynamic_cast<Enemy*>(Owner());
    if (IPlayer* p = PlayerOf(m_Machine)) p->Paralyze(enemy);
    if (enemy) enemy->Attack();
    co_await engine::wait::Seconds{killTime};
    KillPlayer();
}

void AttackState::KillPlayer() {
    if (!m_Machine) return;
    if (IPlayer* p = PlayerOf(m_Machine)) p->TakeDamage(p->Health());
}

void AttackState::SetAttackAnim(int param) {
    if (m_Machine) m_Machine->SetAttackType(param);
}

AIStateType AttackState::OnUpdate() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return AIStateType::Attack;
    const Agent* owner = Owner();
    // Comes before the player checks, so a dead enemy goes to Dead even when there is no player.
    if (owner && !owner->IsAlive()) return AIStateType::Dead;
    IPlayer* player = PlayerOf(m);
    if (!player) return AIStateType::Alerted;
    if (!m->useRootRotation()) TurnTowards(player->Position() - m->Position(), DeltaTime() * m_SlerpSpeed);
    // A living player keeps the enemy in this state at any distance, as reach is not tested here.
    return player->IsAlive() ? AIStateType::Attack : AIStateType::Alerted;
}

void AttackState::OnAnimationIKUpdated() {
    if (m_Machine)
        LookAtTarget(m_Machine, m_LookAtAngleThreshold, m_LookAtWeight, m_CurrentLookAtWeight,
                     DeltaTime());
}

// TargetLost

void TargetLostState::Reflect(engine::Fields& f) {
    f.Field("MinStateTime", m_MinStateTime);
    f.Field("MaxStateTime", m_MaxStateTime);
    f.Field("Speed", m_Speed);
    f.Field("MaxSpawnTrapTime", m_MaxSpawnTrapTime);
}

void TargetLostState::State(engine::Fields& f) {
    f.Field("Destination", m_Destination);
    // Candidates is a copy of the count, so a value written to it through f does not change the
    // list.
    int candidates = static_cast<int>(m_Waypoints.size());
    f.Field("Candidates", candidates);
}

void TargetLostState::OnEnterState() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return;
    // A point in level time, not a countdown: entered at 100 with a range of 10 to 20, the search
    // runs out between 110 and 120.
    m_StateEndTime = m->LevelTime() + m->Random().Range(m_MinStateTime, m_MaxStateTime);
    m_PlayerTarget = PlayerOf(m);
    LoadWaypoints();
    engine::nav::NavAgent* nav = m->NavAgent();
    if (nav) nav->SetStopped(true);
    Quiet(m);
    m->SetSpeed(0);
    m->ClearTarget();
    if (nav) nav->SetStopped(true);
    m_SpawnTrapTime = 0;
    // Has to come last: it sets a target and releases the agent, which ClearTarget and SetStopped
    // above would undo.
    SetNextDestination();
}

void TargetLostState::LoadWaypoints() {
    const IPlayer* p = m_PlayerTarget ? m_PlayerTarget.Get() : PlayerOf(m_Machine);
    const auto* place = p ? dynamic_cast<const HidingPlace*>(p->HidingPlace()) : nullptr;
    // Without a hiding place nothing is added, and the search uses points left from before or the
    // spot where the enemy stands.
    if (!place) return;
    // Points of earlier searches stay candidates.
    for (const AIWaypoint* w : place->AIWaypoints())
        m_Waypoints.push_back(w->Position());
}

// Returns a point to search, or zero when none can be used. A chosen candidate leaves the list, so
// it does not come up again unless LoadWaypoints adds it anew.
Vec3 TargetLostState::GetRandomWaypoint() {
    EnemyStateMachine* m = m_Machine;
    if (m_Waypoints.empty()) {
        engine::nav::NavHit hit;
        const engine::nav::NavAgent* nav = m->NavAgent();
        if (!engine::nav::SamplePosition(world(), m->Position(), 2.0f,
                                         nav ? nav->areaMask() : engine::nav::kAllAreas, hit))
            return Vec3(0);
        return hit.position; // the enemy searches where it stands
    }
    engine::Random& random = m->Random();
    // Shuffles in place: with three entries i is 2 and then 1, each swapped with an index from 0
    // to i. The + 1 relies on Range leaving out its upper bound.
    for (size_t i = m_Waypoints.size(); i-- > 1;)
        std::swap(m_Waypoints[i], m_Waypoints[static_cast<size_t>(random.Range(0, static_cast<int>(i) + 1))]);
    const IRound* d = m->Round();
    const IRoundTraps*  traps = d ? d->Traps() : nullptr;
    for (size_t i = m_Waypoints.size(); i-- > 0;) {
        const Vec3 p = m_Waypoints[i];
        // A point turned down here stays in the list and can be chosen by a later search.
        if (traps && !traps->IsPositionValid(p)) continue;
        m_Waypoints.erase(m_Waypoints.begin() + static_cast<long>(i));
        return p;
    }
    return Vec3(0);
}

void TargetLostState::SetNextDestination() {
    EnemyStateMachine* m = m_Machine;
    m_Destination = GetRandomWaypoint();
    // The agent then stays stopped without a target, and OnUpdate reads the zero as the end of the
    // search.
    if (m_Destination == Vec3(0)) return;
    m->SetTarget(AITargetType::Waypoint, nullptr, m_Destination, glm::distance(m_Destination, m->Position()));
    if (engine::nav::NavAgent* nav = m->NavAgent()) {
        nav->SetStopped(false);
        nav->SetDestination(m_Destination);
    }
}

void TargetLostState::OnDestinationReached(bool isReached) {
    EnemyStateMachine* m = m_Machine;
    // A delay already running is kept, so repeated reports of the same arrival do not push the
    // trap back.
    if (!m || !isReached || m_SpawnTrapTime > 0) return;
    m->SetSpeed(0);
    // Arriving at level time 50 with a maximum of 3 sets the trap for a time between 51 and 53.
    m_SpawnTrapTime = m->LevelTime() + m->Random().Range(1.f, m_MaxSpawnTrapTime);
}

void TargetLostState::TrySpawnTrap() {
    EnemyStateMachine* m = m_Machine;
    // The time must be set as well as past, because zero, meaning no trap is due, would otherwise
    // count as past.
    if (m_Destination == Vec3(0) || !(m_SpawnTrapTime > 0 && m_SpawnTrapTime <= m->LevelTime())) return;
    m_SpawnTrapTime = 0;
    m->SpawnTrap(m_Destination);
    // Clearing the destination ends the search: OnUpdate tests it right after this call and
    // returns Alerted in the same frame.
    m_Destination = Vec3(0);
}

AIStateType TargetLostState::OnUpdate() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return AIStateType::Idle;
    const IPlayer* player = m_PlayerTarget.Get();
    if (!m->Round() || !player || !player->IsAlive()) return AIStateType::Idle;
    // Threats go before the trap and the route; next is read only when the call returns true.
    if (AIStateType next; m->ReactToThreats(!player->Hidden(), next)) return next;
    TrySpawnTrap();
    if (m_Destination == Vec3(0)) {
        m->IsTrapSpawnPlanned = true; // the next patrol leaves one too
        return AIStateType::Alerted;
    }
    engine::nav::NavAgent* nav = m->NavAgent();
    if (!nav) return AIStateType::TargetLost;
    if (nav->pathPending()) {
        m->SetSpeed(0);
        return AIStateType::TargetLost;
    }
    // During the trap delay the set time lies ahead of the level time, so the speed stays at the 0
    // given on arrival. With no trap due the value is 0 and the enemy walks.
    if (m_SpawnTrapTime < m->LevelTime()) m->SetSpeed(m_Speed);
    if (!m->useRootRotation() && nav->desiredVelocity() != Vec3(0))
        TurnTowards(nav->desiredVelocity(), DeltaTime());
    // Puts the agent back on the search point if its destination has changed.
    if (nav->destination() != m_Destination) nav->SetDestination(m_Destination);
    if (m->LevelTime() > m_StateEndTime) {
        // The route to a waypoint is given before leaving, so the next state starts with it.
        GoTo(nav, m->GetWaypointPosition(false));
        return AIStateType::Alerted;
    }
    return AIStateType::TargetLost;
}

// Taunt

void TauntState::Reflect(engine::Fields& f) {
    f.Field("TauntTime", m_TauntTime);
}

void TauntState::OnEnterState() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return;
    // Holds the seconds left, not a point in level time; OnUpdate counts it down.
    m_TauntEndTime = m_TauntTime;
    m_PlayerTarget = PlayerOf(m);
    if (engine::nav::NavAgent* nav = m->NavAgent()) nav->SetStopped(true);
    // Passes false for both where Quiet would pass true, so the other resets are made one by one.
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
    // The time is checked before anything else, so the taunt runs to its end even if the player
    // hides or dies meanwhile.
    if (m_TauntEndTime > 0) return AIStateType::Taunt;
    EnemyStateMachine* m = m_Machine;
    if (!m) return AIStateType::Idle;
    const IPlayer* player = m_PlayerTarget.Get();
    if (!m->Round() || !player || player->Health() <= 0) return AIStateType::Alerted;
    // Hiding during the taunt pays off: a sighting still stored does not start a pursuit of a
    // hidden player.
    if (m->VisualThreat.type == AITargetType::Visual_Player && !player->Hidden()) {
        m->SetTarget(m->VisualThreat);
        return AIStateType::Pursuit;
    }
    if (m->AudioThreat.type == AITargetType::Audio || m->targetType() == AITargetType::Audio) {
        m->SetTarget(m->AudioThreat);
        return AIStateType::Alerted;
    }
    GoTo(m->NavAgent(), m->GetWaypointPosition(false));
    return AIStateType::Alerted;
}

} // namespace game
