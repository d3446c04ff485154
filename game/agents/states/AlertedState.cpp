/*
 * Keeps the enemy turning until something gives it a direction to leave in. Each update weighs the
 * visible player, a noise, a light and food in that order; a match either returns another state at
 * once or sets the target that steers the turn. Two timers run alongside: one asks for a new
 * waypoint when it runs out, the other limits how often the turn direction is chosen again.
 */
#include "game/agents/states/AlertedState.h"

#include <cmath>

#include "engine/world/World.h"
#include "engine/data/Fields.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/states/IEnemyBody.h"
#include "game/agents/states/StateSteps.h"
#include "game/core/IPlayer.h"
#include "game/core/InterfaceRef.h"

namespace game {

using engine::Vec3;
using namespace steps;

void AlertedState::Reflect(engine::Fields& f) {
    f.Field("maxDuration", m_MaxDuration);
    f.Field("waypointAngleThreshold", m_WaypointAngleThreshold);
    f.Field("directionChangeTime", m_DirectionChangeTime);
    f.Field("slerpSpeed", m_SlerpSpeed);
}

void AlertedState::OnEnterState() {
    IEnemyBody* m = m_Machine;
    if (!m) return;
    Quiet(m);
    m->SetSpeed(0);
    // This timer counts down and the next one counts up, so no turn direction is chosen until
    // m_DirectionChangeTime has passed.
    m_Timer = m_MaxDuration;
    m_DirectionChangeTimer = 0;
}

AIStateType AlertedState::OnUpdate() {
    IEnemyBody* m = m_Machine;
    if (!m) return AIStateType::Alerted;
    if (!m_LookedForPlayer) { // once, on the first frame it runs
        // Set even when the search finds nothing, so the world is searched only once; without the
        // object the check for a visible player is skipped.
        m_LookedForPlayer = true;
        m_PlayerObject = world().Find("Player");
    }
    const float dt = DeltaTime();
    m_Timer -= dt;
    m_DirectionChangeTimer += dt;
    engine::nav::NavAgent* nav = m->NavAgent();
    if (m_Timer <= 0) {
        // Running out of time does not leave the state. The new waypoint only gives the agent a
        // route, and the timer starts over.
        GoTo(nav, m->GetWaypointPosition(false));
        m_Timer = m_MaxDuration;
    }
    if (engine::GameObject* po = m_PlayerObject.Get()) {
        const IPlayer* p = po->GetComponent<IPlayer>();
        // A player object without an IPlayer component counts as not hidden.
        if ((!p || !p->Hidden()) && m->SeenThreat().type == AITargetType::Visual_Player) {
            m->SetTarget(m->SeenThreat());
            return m->GetIsTauntReady() ? AIStateType::Taunt : AIStateType::Pursuit;
        }
    }
    // A noise returns at once, so a light seen in the same frame is not taken as the target.
    if (m->HeardThreat().type == AITargetType::Audio) {
        m->SetTarget(m->HeardThreat());
        m_Timer = m_MaxDuration;
        return AIStateType::Pursuit;
    }
    if (m->SeenThreat().type == AITargetType::Visual_Light) {
        m->SetTarget(m->SeenThreat());
        m_Timer = m_MaxDuration;
    }
    // Food comes last: it draws the enemy only when nothing is heard and no target is set, so a
    // light taken as target just above rules it out.
    if (m->HeardThreat().type == AITargetType::None && m->SeenThreat().type == AITargetType::Visual_Food &&
        m->targetType() == AITargetType::None) {
        m->SetTarget(m->SeenThreat());
        return AIStateType::Pursuit;
    }
    const AITargetType tt = m->targetType();
    const bool pending = nav && nav->pathPending();
    const Vec3 forward = transform().forward();
    if ((tt == AITargetType::Audio || tt == AITargetType::Visual_Light) && !m->isTargetReached()) {
        const float angle = FindSignedAngle(forward, m->targetPosition() - Position());
        // A noise is turned towards only while its path is still being worked out. With the path
        // ready, or with no agent, the enemy sets off at once.
        if (tt == AITargetType::Audio && !pending) return AIStateType::Pursuit;
        if (m_DirectionChangeTimer > m_DirectionChangeTime) {
            // The higher the Intelligence, the more often the enemy turns to the side the target
            // is on. A failed roll picks a random side, which can still be the right one.
            if (RollChance(m->Intelligence()))
                m->SetSeeking(static_cast<int>(Sign(angle)));
            else
                m->SetSeeking(static_cast<int>(Sign(Random().Range(-1.f, 1.f))));
            m_DirectionChangeTimer = 0;
        }
    } else if (tt == AITargetType::Waypoint && nav && !pending) {
        const float angle = FindSignedAngle(forward, nav->steeringTarget() - Position());
        // With the default of 90, a next corner 60 degrees off is near enough to walk on, while
        // one at 120 degrees keeps the enemy turning.
        if (std::abs(angle) < m_WaypointAngleThreshold) return AIStateType::Patrol;
        if (m_DirectionChangeTimer > m_DirectionChangeTime) {
            m->SetSeeking(static_cast<int>(Sign(angle)));
            m_DirectionChangeTimer = 0;
        }
    } else if (m_DirectionChangeTimer > m_DirectionChangeTime) {
        m->SetSeeking(static_cast<int>(Sign(Random().Range(-1.f, 1.f))));
        m_DirectionChangeTimer = 0;
    }
    if (!m->useRootRotation()) {
        engine::Transform& t = transform();
        // Seeking gives the side to turn to, and 0 means no turn. At the default 45 degrees per
        // second a frame of 1/60 second turns 0.75 degrees about the vertical.
        const float degrees = dt * m_SlerpSpeed * static_cast<float>(m->Seeking());
        t.SetRotation(glm::angleAxis(degrees * engine::math::kDegToRad, Vec3(0, 1, 0)) * t.rotation());
    }
    return AIStateType::Alerted;
}

} // namespace game
