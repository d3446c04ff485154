/*
 * Each state pairs settings, given defaults here and named in Reflect, with running values that
 * are mostly set up on entry. Patrol and pursuit hold the shared behaviour, and the types derived
 * from them let each enemy have its own; only the zombie's pursuit adds to it.
 */
#pragma once
// The enemy's ordinary life: waiting, turning on the spot to find a direction, walking its patrol
// and running after what it saw or heard.
#include "engine/math/Math.h"
#include "game/agents/states/AIState.h"
#include "game/core/Ranges.h"
#include "game/core/IPlayer.h"
#include "game/core/InterfaceRef.h"

namespace game {

class IdleState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Idle; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    FloatRange m_IdleTimeRange{10, 60};
    // The wait drawn for this stay; m_Timer counts up and has to pass it.
    float m_IdleTime = 0;
    float m_Timer = 0;
};

class AlertedState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Alerted; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    // Time until the route to the waypoint is renewed, not a limit on the stay.
    float m_MaxDuration = 10;
    float m_WaypointAngleThreshold = 90;
    float m_DirectionChangeTime = 1.5f;
    // Degrees per second here; in the patrol and pursuit states the field of this name is
    // multiplied by the frame time and passed to TurnTowards.
    float m_SlerpSpeed = 45;
    float m_Timer = 0;
    float m_DirectionChangeTimer = 0;
    bool m_LookedForPlayer = false;
    engine::Ref<engine::GameObject> m_PlayerObject;
};

// The patrol both enemies share.
class PatrolState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Patrol; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void OnDestinationReached(bool isReached) override;
    void Reflect(engine::Fields& f) override;

private:
    float m_TurnOnSpotThreshold = 80;
    float m_SlerpSpeed = 5;
    float m_Speed = 1;
    // A moment in level time, not a duration; it means something only while a trap is planned.
    double m_TrapSpawnTime = 0;
};

class PursuitState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Pursuit; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void OnDestinationReached(bool isReached) override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    float m_Speed = 1;
    float m_SlerpSpeed = 5;
    float m_RepathDistanceMultiplier = 0.035f;
    float m_RepathVisualMinDuration = 0.05f;
    float m_RepathVisualMaxDuration = 5;
    float m_RepathAudioMinDuration = 0.25f;
    float m_RepathAudioMaxDuration = 5;
    float m_MaxDuration = 40;
    float m_Timer = 0;
    float m_RepathTimer = 0;
    // Reset by the shared entry code but changed only by ZombiePursuitState, which is why it is
    // protected.
    float m_CurrentLookAtWeight = 0;
    float m_SpeedBonus = 0;
    bool m_IsTargetLostRequest = false;
    InterfaceRef<IPlayer> m_PlayerTarget;
};

class ZombiePatrolState : public PatrolState {};
class ButcherPatrolState : public PatrolState {};

class ButcherPursuitState : public PursuitState {};
// This one also turns the head towards what it runs after.
class ZombiePursuitState : public PursuitState {
public:
    void OnAnimationIKUpdated() override;
    void Reflect(engine::Fields& f) override;

private:
    float m_LookAtWeight = 0.7f;
    // Degrees off straight ahead; from this angle on, the head eases back.
    float m_LookAtAngleThreshold = 15;
};

} // namespace game
