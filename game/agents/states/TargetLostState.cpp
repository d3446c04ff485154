/*
 * Searches where the enemy lost the player. On entry it gathers the points of a hiding place near
 * that spot and sends the enemy to one, or to where it stands when there are none. Arrival draws a
 * time for a trap, and OnUpdate lays it when due. A zero m_Destination means the search has
 * nothing left to do, a zero m_SpawnTrapTime that no trap is timed.
 */
#include "game/agents/states/TargetLostState.h"

#include "engine/world/World.h"
#include "engine/data/Fields.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/states/IEnemyBody.h"
#include "game/core/IRound.h"
#include "game/world/HidingPlace.h"
#include "game/world/Traps.h"
#include "game/agents/states/StateSteps.h"

namespace game {

using engine::Vec3;
using namespace steps;

void TargetLostState::Reflect(engine::Fields& f) {
    f.Field("MinStateTime", m_MinStateTime);
    f.Field("MaxStateTime", m_MaxStateTime);
    f.Field("Speed", m_Speed);
    f.Field("MaxSpawnTrapTime", m_MaxSpawnTrapTime);
}

void TargetLostState::State(engine::Fields& f) {
    f.Field("Destination", m_Destination);
    int candidates = static_cast<int>(m_Waypoints.size());
    f.Field("Candidates", candidates);
}

void TargetLostState::OnEnterState() {
    IEnemyBody* m = m_Machine;
    if (!m) return;
    m_StateEndTime = m->LevelTime() + Random().Range(m_MinStateTime, m_MaxStateTime);
    m_PlayerTarget = ThePlayer();
    // Where the enemy was heading when it lost the player: the last place seen, or the noise.
    LoadWaypoints(m->targetPosition());
    engine::nav::NavAgent* nav = m->NavAgent();
    if (nav) nav->SetStopped(true);
    Quiet(m);
    m->SetSpeed(0);
    // Comes after the lost position was read and before SetNextDestination, which sets a target of
    // its own that clearing would drop.
    m->ClearTarget();
    if (nav) nav->SetStopped(true);
    m_SpawnTrapTime = 0;
    SetNextDestination();
}

void TargetLostState::LoadWaypoints(const Vec3& lostAt) {
    // A search starts afresh: the points of an earlier one are no lead.
    m_Waypoints.clear();
    const IPlayer* p = m_PlayerTarget ? m_PlayerTarget.Get() : ThePlayer();
    const auto* place = p ? dynamic_cast<const HidingPlace*>(p->HidingPlace()) : nullptr;
    if (!place || !IsNear(*place, lostAt)) return;
    for (const AIWaypoint* w : place->AIWaypoints())
        m_Waypoints.push_back(w->Position());
}

bool TargetLostState::IsNear(const HidingPlace& place, const Vec3& point) {
    // The enemy knows only of a hiding place by where it lost the player: one it saw the player
    // slip into, or one beside the noise it came to; a wardrobe on another floor is none of these.
    if (glm::distance(place.transform().position(), point) <= kSearchReach) return true;
    // The search points may lie apart from the place's own position, so nearness to one of them is
    // enough.
    for (const AIWaypoint* w : place.AIWaypoints())
        if (glm::distance(w->Position(), point) <= kSearchReach) return true;
    return false;
}

Vec3 TargetLostState::GetRandomWaypoint() {
    IEnemyBody* m = m_Machine;
    if (m_Waypoints.empty()) {
        engine::nav::NavHit hit;
        const engine::nav::NavAgent* nav = m->NavAgent();
        // The answer is zero when no mesh the agent may walk lies within 2 units, which ends the
        // search.
        if (!engine::nav::SamplePosition(world(), Position(), 2.0f,
                                         nav ? nav->areaMask() : engine::nav::kAllAreas, hit))
            return Vec3(0);
        return hit.position; // the enemy searches where it stands
    }
    engine::Random& random = Random();
    // Shuffles from the back: with three points i is 2, then 1, each swapped with a point at or
    // before it.
    for (size_t i = m_Waypoints.size(); i-- > 1;)
        std::swap(m_Waypoints[i], m_Waypoints[static_cast<size_t>(random.Range(0, static_cast<int>(i) + 1))]);
    const IRound* d = m->Round();
    const IRoundTraps*  traps = d ? d->Traps() : nullptr;
    for (size_t i = m_Waypoints.size(); i-- > 0;) {
        const Vec3 p = m_Waypoints[i];
        // A refused point stays in the list; when all are refused the answer is zero, not the
        // place where the enemy stands.
        if (traps && !traps->IsPositionValid(p)) continue;
        m_Waypoints.erase(m_Waypoints.begin() + static_cast<long>(i));
        return p;
    }
    return Vec3(0);
}

void TargetLostState::SetNextDestination() {
    IEnemyBody* m = m_Machine;
    m_Destination = GetRandomWaypoint();
    if (m_Destination == Vec3(0)) return;
    m->SetTarget(AITargetType::Waypoint, nullptr, m_Destination, glm::distance(m_Destination, Position()));
    if (engine::nav::NavAgent* nav = m->NavAgent()) {
        nav->SetStopped(false);
        nav->SetDestination(m_Destination);
    }
}

void TargetLostState::OnDestinationReached(bool isReached) {
    IEnemyBody* m = m_Machine;
    // An arrival reported again while a trap is timed must not draw the time anew, or the trap
    // could be put off without end.
    if (!m || !isReached || m_SpawnTrapTime > 0) return;
    m->SetSpeed(0);
    m_SpawnTrapTime = m->LevelTime() + Random().Range(1.f, m_MaxSpawnTrapTime);
}

void TargetLostState::TrySpawnTrap() {
    IEnemyBody* m = m_Machine;
    if (m_Destination == Vec3(0) || !(m_SpawnTrapTime > 0 && m_SpawnTrapTime <= m->LevelTime())) return;
    m_SpawnTrapTime = 0;
    m->SpawnTrap(m_Destination);
    // Cleared whether or not SpawnTrap made one, so a search tries a single trap.
    m_Destination = Vec3(0);
}

AIStateType TargetLostState::OnUpdate() {
    IEnemyBody* m = m_Machine;
    if (!m) return AIStateType::Idle;
    const IPlayer* player = m_PlayerTarget.Get();
    if (!m->Round() || !player || !player->IsAlive()) return AIStateType::Idle;
    if (AIStateType next; m->ReactToThreats(!player->Hidden(), next)) return next;
    // Runs before the zero test so that the search ends on the frame its trap is tried.
    TrySpawnTrap();
    if (m_Destination == Vec3(0)) {
        m->SetTrapSpawnPlanned(true); // the next patrol leaves one too
        return AIStateType::Alerted;
    }
    engine::nav::NavAgent* nav = m->NavAgent();
    if (!nav) return AIStateType::TargetLost;
    if (nav->pathPending()) {
        m->SetSpeed(0);
        return AIStateType::TargetLost;
    }
    // On the way the trap time is zero and the enemy walks; after arrival it lies ahead, so the
    // speed stays at zero until the trap.
    if (m_SpawnTrapTime < m->LevelTime()) m->SetSpeed(m_Speed);
    if (!m->useRootRotation() && nav->desiredVelocity() != Vec3(0))
        TurnTowards(nav->desiredVelocity(), DeltaTime());
    if (nav->destination() != m_Destination) nav->SetDestination(m_Destination);
    // Time ran out before a trap was tried; this way out plans none for the patrol.
    if (m->LevelTime() > m_StateEndTime) {
        GoTo(nav, m->GetWaypointPosition(false));
        return AIStateType::Alerted;
    }
    return AIStateType::TargetLost;
}

} // namespace game
