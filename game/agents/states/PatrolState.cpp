#include "game/agents/states/PatrolState.h"

#include <limits>

#include "engine/data/Fields.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/states/IEnemyBody.h"
#include "game/agents/states/StateSteps.h"

namespace game {

using engine::Vec3;
using namespace steps;

void PatrolState::Reflect(engine::Fields& f) {
    f.Field("turnOnSpotThreshold", m_TurnOnSpotThreshold);
    f.Field("slerpSpeed", m_SlerpSpeed);
    f.Field("speed", m_Speed);
}

void PatrolState::OnEnterState() {
    IEnemyBody* m = m_Machine;
    if (!m) return;
    Quiet(m);
    GoTo(m->NavAgent(), m->GetWaypointPosition(false));
    // A turn at a door comes back here; the plan's time is drawn once, not on every return.
    if (m->TrapSpawnPlanned() && m_TimedPlan != m->TrapPlans()) {
        m_TrapSpawnTime = m->LevelTime() + Random().Range(3.f, 8.f);
        m_TimedPlan = m->TrapPlans();
    }
}

AIStateType PatrolState::OnUpdate() {
    IEnemyBody* m = m_Machine;
    if (!m) return AIStateType::Patrol;
    if (m->TrapSpawnPlanned() && m->LevelTime() > m_TrapSpawnTime) {
        // The plan stays set after a trap; the next frame's try is refused so near it, which ends it.
        if (m->SpawnTrap(Position())) m_TrapSpawnTime = std::numeric_limits<double>::lowest();
    }
    if (m->SeenThreat().type == AITargetType::Visual_Player) {
        m_TimedPlan = -1; // the patrol ends; the next one times the plan afresh
        m->SetTarget(m->SeenThreat());
        return m->GetIsTauntReady() ? AIStateType::Taunt : AIStateType::Pursuit;
    }
    if (m->HeardThreat().type == AITargetType::Audio) {
        m->SetTarget(m->HeardThreat());
        return AIStateType::Alerted;
    }
    engine::nav::NavAgent* nav = m->NavAgent();
    if (!nav) return AIStateType::Patrol;
    if (nav->pathPending()) {
        m->SetSpeed(0);
        return AIStateType::Patrol;
    }
    m->SetSpeed(m_Speed);
    const Vec3 forward = transform().forward();
    if (AngleBetween(forward, nav->steeringTarget() - Position()) > m_TurnOnSpotThreshold)
        return AIStateType::Alerted;
    if (!m->useRootRotation() && nav->desiredVelocity() != Vec3(0))
        TurnTowards(nav->desiredVelocity(), DeltaTime() * m_SlerpSpeed);
    if (nav->isPathStale() || !nav->hasPath() || nav->pathStatus() != engine::nav::PathStatus::Complete) {
        GoTo(nav, m->GetWaypointPosition(true));
        return AIStateType::Patrol;
    }
    // A walk that gains nothing is planned afresh, then given up for the next point; a link the
    // enemy is held on (a door it may not open) is left first, or the new path would start past it.
    switch (m->WatchWaypointWalk(DeltaTime())) {
    case WaypointWalk::Going:
        break;
    case WaypointWalk::Replan:
        nav->LeaveOffMeshLink();
        GoTo(nav, m->GetWaypointPosition(false));
        break;
    case WaypointWalk::GiveUp:
        nav->LeaveOffMeshLink();
        GoTo(nav, m->GetWaypointPosition(true));
        break;
    }
    return AIStateType::Patrol;
}

void PatrolState::OnDestinationReached(bool isReached) {
    IEnemyBody* m = m_Machine;
    if (!m || !isReached || m->targetType() != AITargetType::Waypoint) return;
    GoTo(m->NavAgent(), m->GetWaypointPosition(true));
}

} // namespace game
