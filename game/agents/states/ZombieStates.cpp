/*
 * Runs the enemy's waiting, turning, patrolling and chasing. On each update a state reads the
 * threats held by the state machine, may make one of them the target, and returns the state to be
 * in next; its own type means it stays. Waiting leads to turning, turning to a patrol once the way
 * ahead is roughly in front, and a sight or noise to a chase, sometimes after a taunt. Target,
 * threats and nav agent live in the machine and are shared, so the target has to be set before a
 * chase begins: its entry heads straight for the target's position.
 */
#include "game/agents/states/ZombieStates.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/data/Fields.h"
#include "engine/nav/NavAgent.h"
#include "game/agents/EnemyStateMachine.h"
#include "game/core/IRound.h"
#include "game/core/settings/GameSettings.h"

namespace game {

using engine::Vec3;

namespace {

// A patrol point of zero is "none": the agent keeps still rather than walk to the origin.
void GoTo(engine::nav::NavAgent* nav, const Vec3& p) {
    if (!nav) return;
    if (p != Vec3(0)) nav->SetDestination(p);
    nav->SetStopped(false);
}

// Zero counts as positive, so the result is a side to turn to and never 0.
float Sign(float v) {
    return v >= 0 ? 1.f : -1.f;
}

// Unsigned angle in degrees. The clamp keeps a rounding error such as 1.0000001 from making acos
// return NaN. A vector without length gives 0, which callers read as already facing.
float AngleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la <= 0 || lb <= 0) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * engine::math::kRadToDeg;
}

// The reset that every state here does on entry. It does not test for null, so callers check the
// machine first.
void Quiet(EnemyStateMachine* m) {
    m->NavAgentControl(true, true);
    m->SetSeeking(0);
    m->SetFeeding(false);
    m->SetAttackType(0);
}

} // namespace

// Idle

void IdleState::Reflect(engine::Fields& f) {
    f.Field("idleTimeRange", m_IdleTimeRange);
}

void IdleState::OnEnterState() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return;
    // Drawn anew on each entry, so two waits in a row differ in length.
    m_IdleTime = m_IdleTimeRange.GetValue(m->Random());
    m_Timer = 0;
    Quiet(m);
    m->SetSpeed(0);
    m->ClearTarget();
}

AIStateType IdleState::OnUpdate() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return AIStateType::Idle;
    // Threats come before the timer, so one noticed on the frame the wait ends still wins over the
    // waypoint.
    if (AIStateType next; m->ReactToThreats(true, next)) return next;
    m_Timer += DeltaTime();
    if (m_Timer > m_IdleTime) {
        GoTo(m->NavAgent(), m->GetWaypointPosition(false));
        return AIStateType::Alerted;
    }
    return AIStateType::Idle;
}

// Alerted

void AlertedState::Reflect(engine::Fields& f) {
    f.Field("maxDuration", m_MaxDuration);
    f.Field("waypointAngleThreshold", m_WaypointAngleThreshold);
    f.Field("directionChangeTime", m_DirectionChangeTime);
    f.Field("slerpSpeed", m_SlerpSpeed);
}

void AlertedState::OnEnterState() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return;
    Quiet(m);
    m->SetSpeed(0);
    // This timer counts down from the maximum, while the one in IdleState counts up.
    m_Timer = m_MaxDuration;
    m_DirectionChangeTimer = 0;
}

AIStateType AlertedState::OnUpdate() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return AIStateType::Alerted;
    if (!m_LookedForPlayer) { // once, on the first frame it runs
        m_LookedForPlayer = true;
        m_PlayerObject = world().Find("Player");
    }
    const float dt = DeltaTime();
    m_Timer -= dt;
    m_DirectionChangeTimer += dt;
    engine::nav::NavAgent* nav = m->NavAgent();
    // Running out of time does not end the state: the agent is sent to its waypoint again and the
    // countdown restarts.
    if (m_Timer <= 0) {
        GoTo(nav, m->GetWaypointPosition(false));
        m_Timer = m_MaxDuration;
    }
    if (engine::GameObject* po = m_PlayerObject.Get()) {
        const IPlayer* p = po->GetComponent<IPlayer>();
        // A hidden player is ignored even while the visual threat still names one. An object
        // without an IPlayer counts as not hidden.
        if ((!p || !p->Hidden()) && m->VisualThreat.type == AITargetType::Visual_Player) {
            m->SetTarget(m->VisualThreat);
            return m->GetIsTauntReady() ? AIStateType::Taunt : AIStateType::Pursuit;
        }
    }
    if (m->AudioThreat.type == AITargetType::Audio) {
        m->SetTarget(m->AudioThreat);
        m_Timer = m_MaxDuration;
        return AIStateType::Pursuit;
    }
    // A light only becomes the target; the enemy stays here and turns towards it. The countdown
    // restarts on each frame the light is seen.
    if (m->VisualThreat.type == AITargetType::Visual_Light) {
        m->SetTarget(m->VisualThreat);
        m_Timer = m_MaxDuration;
    }
    // Food comes last: any noise, or any target already held, even a waypoint, keeps the enemy
    // from going after it.
    if (m->AudioThreat.type == AITargetType::None && m->VisualThreat.type == AITargetType::Visual_Food &&
        m->targetType() == AITargetType::None) {
        m->SetTarget(m->VisualThreat);
        return AIStateType::Pursuit;
    }
    // Read after the choices above, so a target taken on this frame already counts.
    const AITargetType tt = m->targetType();
    const bool pending = nav && nav->pathPending();
    const Vec3 forward = m->transform().forward();
    if ((tt == AITargetType::Audio || tt == AITargetType::Visual_Light) && !m->isTargetReached()) {
        const float angle = FindSignedAngle(forward, m->targetPosition() - m->Position());
        // A noise is run after as soon as no path is being worked out; the turning below serves it
        // only while one is pending.
        if (tt == AITargetType::Audio && !pending) return AIStateType::Pursuit;
        if (m_DirectionChangeTimer > m_DirectionChangeTime) {
            // A won roll turns the enemy to the side the target is on, a lost one to a random
            // side. At an angle of -40 the won roll gives -1.
            if (m->RollChance(m->Intelligence()))
                m->SetSeeking(static_cast<int>(Sign(angle)));
            else
                m->SetSeeking(static_cast<int>(Sign(m->Random().Range(-1.f, 1.f))));
            m_DirectionChangeTimer = 0;
        }
    } else if (tt == AITargetType::Waypoint && nav && !pending) {
        const float angle = FindSignedAngle(forward, nav->steeringTarget() - m->Position());
        // With the default of 90, a steering target 60 degrees to the side starts the walk, while
        // one at 120 keeps the enemy turning.
        if (std::abs(angle) < m_WaypointAngleThreshold) return AIStateType::Patrol;
        if (m_DirectionChangeTimer > m_DirectionChangeTime) {
            m->SetSeeking(static_cast<int>(Sign(angle)));
            m_DirectionChangeTimer = 0;
        }
    } else if (m_DirectionChangeTimer > m_DirectionChangeTime) {
        m->SetSeeking(static_cast<int>(Sign(m->Random().Range(-1.f, 1.f))));
        m_DirectionChangeTimer = 0;
    }
    if (!m->useRootRotation()) {
        engine::Transform& t = m->transform();
        // The speed is in degrees per second and Seeking gives the side: 45 with a frame of 0.02
        // and a side of -1 turns by -0.9 degrees. A side of 0 leaves the body as it is.
        const float degrees = dt * m_SlerpSpeed * static_cast<float>(m->Seeking());
        t.SetRotation(glm::angleAxis(degrees * engine::math::kDegToRad, Vec3(0, 1, 0)) * t.rotation());
    }
    return AIStateType::Alerted;
}

// Patrol

void PatrolState::Reflect(engine::Fields& f) {
    f.Field("turnOnSpotThreshold", m_TurnOnSpotThreshold);
    f.Field("slerpSpeed", m_SlerpSpeed);
    f.Field("speed", m_Speed);
}

void PatrolState::OnEnterState() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return;
    Quiet(m);
    GoTo(m->NavAgent(), m->GetWaypointPosition(false));
    // Each entry draws a new moment, so a patrol broken off before its trap starts that wait
    // again.
    if (m->IsTrapSpawnPlanned) m_TrapSpawnTime = m->LevelTime() + m->Random().Range(3.f, 8.f);
}

AIStateType PatrolState::OnUpdate() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return AIStateType::Patrol;
    if (m->IsTrapSpawnPlanned && m->LevelTime() > m_TrapSpawnTime) {
        // The plan stays set after a trap; the next frame's try is refused so near it, which ends it.
        if (m->SpawnTrap(m->Position())) m_TrapSpawnTime = std::numeric_limits<double>::lowest();
    }
    if (m->VisualThreat.type == AITargetType::Visual_Player) {
        m->SetTarget(m->VisualThreat);
        return m->GetIsTauntReady() ? AIStateType::Taunt : AIStateType::Pursuit;
    }
    if (m->AudioThreat.type == AITargetType::Audio) {
        m->SetTarget(m->AudioThreat);
        return AIStateType::Alerted;
    }
    engine::nav::NavAgent* nav = m->NavAgent();
    if (!nav) return AIStateType::Patrol;
    // The steering target is not used for turning until the path is ready, so the enemy waits in
    // place.
    if (nav->pathPending()) {
        m->SetSpeed(0);
        return AIStateType::Patrol;
    }
    m->SetSpeed(m_Speed);
    const Vec3 forward = m->transform().forward();
    // A sharp turn is left to AlertedState, which makes it on the spot; smaller ones are made
    // while walking.
    if (AngleBetween(forward, nav->steeringTarget() - m->Position()) > m_TurnOnSpotThreshold)
        return AIStateType::Alerted;
    if (!m->useRootRotation() && nav->desiredVelocity() != Vec3(0))
        TurnTowards(nav->desiredVelocity(), DeltaTime() * m_SlerpSpeed);
    // A route that is stale, missing or incomplete is replaced the same way as one that has been
    // walked to its end.
    if (nav->isPathStale() || !nav->hasPath() || nav->pathStatus() != engine::nav::PathStatus::Complete)
        GoTo(nav, m->GetWaypointPosition(true));
    return AIStateType::Patrol;
}

// Arriving at a target that is not a waypoint changes nothing here.
void PatrolState::OnDestinationReached(bool isReached) {
    EnemyStateMachine* m = m_Machine;
    if (!m || !isReached || m->targetType() != AITargetType::Waypoint) return;
    GoTo(m->NavAgent(), m->GetWaypointPosition(true));
}

// Pursuit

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

// These are values that change during a chase, kept apart from the settings in Reflect.
void PursuitState::State(engine::Fields& f) {
    f.Field("Timer", m_Timer);
    f.Field("SpeedBonus", m_SpeedBonus);
}

void PursuitState::OnEnterState() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return;
    Quiet(m);
    const IRound* d = m->Round();
    const DifficultySettings* difficulty = d ? d->Difficulty() : nullptr;
    // Without a round or a difficulty the chase runs at its plain speed.
    m_SpeedBonus = difficulty ? difficulty->AISpeedBonus : 0;
    m_Timer = 0;
    m_RepathTimer = 0;
    m->SetDestination(m->targetPosition());
    if (engine::nav::NavAgent* nav = m->NavAgent()) nav->SetStopped(false);
    m_CurrentLookAtWeight = 0;
    m_PlayerTarget = d ? d->GetPlayer() : nullptr;
}

AIStateType PursuitState::OnUpdate() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return AIStateType::Pursuit;
    const float dt = DeltaTime();
    m_Timer += dt;
    m_RepathTimer += dt;
    // The limit covers the whole chase and is tested first, so it ends the chase even with the
    // player in view.
    if (m_Timer > m_MaxDuration) return AIStateType::Patrol;
    IPlayer* player = m_PlayerTarget.Get();
    if (m->targetType() == AITargetType::Visual_Player) {
        // Tested before hiding, so a player within reach and in line of sight is struck even when
        // just going into hiding.
        if (m->GetIsInMeleeRange() && IsPlayerInLineOfSight()) return AIStateType::Attack;
        if (player && player->Hidden()) return AIStateType::TargetLost;
    }
    // Raised by OnDestinationReached, which cannot return a state itself, and used up here.
    if (m_IsTargetLostRequest) {
        m_IsTargetLostRequest = false;
        return AIStateType::TargetLost;
    }
    if (m->isTargetReached()) {
        if (m->targetType() == AITargetType::Audio) {
            m->ClearTarget();
            // The threat has to go along with the target, or AlertedState would take up the same
            // noise and start the chase again.
            m->AudioThreat.Clear();
            return AIStateType::Alerted;
        }
        if (m->targetType() == AITargetType::Visual_Player && !m->GetIsInMeleeRange())
            return AIStateType::Alerted;
    }
    engine::nav::NavAgent* nav = m->NavAgent();
    if (!nav) return AIStateType::Pursuit;
    // A missing path counts as broken only when none is being worked out.
    if (nav->isPathStale() || (!nav->hasPath() && !nav->pathPending()) ||
        nav->pathStatus() != engine::nav::PathStatus::Complete) {
        m->SetDestination(nav->pathEndPosition());
        return AIStateType::Alerted;
    }
    if (nav->pathPending()) {
        m->SetSpeed(0);
    } else {
        m->SetSpeed(m_Speed + m_SpeedBonus);
        const bool seen = m->VisualThreat.type == AITargetType::Visual_Player;
        // At the target the agent's velocity no longer gives a direction, so the enemy is turned
        // straight to the player it sees.
        if (!m->useRootRotation() && m->targetType() == AITargetType::Visual_Player && seen &&
            m->isTargetReached()) {
            FaceAtOnce(m->targetPosition() - m->Position());
        } else if (!m->useRootRotation() && !m->isTargetReached() && nav->desiredVelocity() != Vec3(0)) {
            TurnTowards(nav->desiredVelocity(), dt * m_SlerpSpeed);
        } else if (m->isTargetReached()) {
            return AIStateType::TargetLost;
        }
    }
    // The delay grows with distance between two bounds: by sight, 10 gives 0.35, while 1 gives
    // 0.035 and is raised to 0.05.
    auto repathDelay = [](float distance, float multiplier, float min, float max) {
        return std::clamp(distance * multiplier, min, max);
    };
    if (m->VisualThreat.type == AITargetType::Visual_Player) {
        AITarget& threat = m->VisualThreat;
        if (m->targetPosition() != threat.position &&
            m_RepathTimer > repathDelay(threat.distance, m_RepathDistanceMultiplier,
                                        m_RepathVisualMinDuration, m_RepathVisualMaxDuration)) {
            m->SetDestination(threat.position);
            m_RepathTimer = 0;
        }
        m->SetTarget(threat);
        const Vec3 to = m->SetDestination(threat.position);
        // A zero point means no destination was found, so the threat is dropped and the chase
        // ends.
        if (to == Vec3(0)) {
            threat.Clear();
            return AIStateType::Alerted;
        }
        threat.SetPosition(to);
        return AIStateType::Pursuit;
    }
    // The player is out of view but still the target: the enemy runs to the position last stored
    // for it.
    if (m->targetType() == AITargetType::Visual_Player) {
        const Vec3 to = m->SetDestination(m->targetPosition());
        if (to == Vec3(0)) {
            m->VisualThreat.Clear();
            return AIStateType::Alerted;
        }
        m->VisualThreat.SetPosition(to);
        return AIStateType::Pursuit;
    }
    if (m->AudioThreat.type == AITargetType::Audio && m->targetType() == AITargetType::Audio) {
        AITarget& threat = m->AudioThreat;
        // The collider tells a new noise from the same one moving; a new one goes through
        // AlertedState first.
        if (m->targetColliderID() != threat.ColliderID()) { // another noise source
            m->SetTarget(threat);
            return AIStateType::Alerted;
        }
        if (m->targetPosition() != threat.position &&
            m_RepathTimer > repathDelay(threat.distance, m_RepathDistanceMultiplier, m_RepathAudioMinDuration,
                                        m_RepathAudioMaxDuration)) {
            m->SetDestination(threat.position);
            m_RepathTimer = 0;
        }
        m->SetTarget(threat);
        const Vec3 to = m->SetDestination(threat.position);
        if (to == Vec3(0)) {
            threat.Clear();
            return AIStateType::Alerted;
        }
        threat.SetPosition(to);
        return AIStateType::Pursuit;
    }
    return AIStateType::Pursuit;
}

// Only a noise ends this way. The flag makes the next update move on to the search, unless the
// time limit comes first.
void PursuitState::OnDestinationReached(bool isReached) {
    EnemyStateMachine* m = m_Machine;
    if (!m || !isReached || m->targetType() != AITargetType::Audio) return;
    m->ClearTarget();
    m_IsTargetLostRequest = true;
    m->AudioThreat.Clear();
}

void ZombiePursuitState::Reflect(engine::Fields& f) {
    PursuitState::Reflect(f);
    f.Field("lookAtWeight", m_LookAtWeight);
    f.Field("lookAtAngleThreshold", m_LookAtAngleThreshold);
}

void ZombiePursuitState::OnAnimationIKUpdated() {
    EnemyStateMachine* m = m_Machine;
    if (!m) return;
    engine::anim::Animator* a = m->GetComponent<engine::anim::Animator>();
    if (!a) return;
    float goal = 0;
    if (AngleBetween(m->transform().forward(), m->targetPosition() - m->Position()) <
        m_LookAtAngleThreshold) {
        a->SetLookAtPosition(m->targetPosition() + Vec3(0, 1, 0));
        goal = m_LookAtWeight;
    }
    // Closes a share of the gap equal to the frame time: from 0 towards 0.7, a frame of 0.02 adds
    // 0.014. The clamp keeps a frame longer than 1 from overshooting.
    m_CurrentLookAtWeight += (goal - m_CurrentLookAtWeight) * std::clamp(DeltaTime(), 0.f, 1.f);
    a->SetLookAtWeight(m_CurrentLookAtWeight);
}

} // namespace game
