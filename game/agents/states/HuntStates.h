#pragma once
// The enemy's hunt ends: the blow that kills a caught player, the search where it lost one (with
// the traps it leaves there), and the short loud pause of a taunt before a pursuit.
#include <vector>

#include "engine/routine/Routine.h"
#include "game/agents/states/AIState.h"
#include "game/core/IPlayer.h"
#include "game/core/InterfaceRef.h"

namespace game {

class AttackState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Attack; }
    void OnEnterState() override;
    void OnExitState() override;
    AIStateType OnUpdate() override;
    void OnAnimationIKUpdated() override;
    void KillPlayer();
    void SetAttackAnim(int param);
    bool IsKilling() const;
    void Reflect(engine::Fields& f) override;

private:
    engine::Routine KillRoutine(float killTime);

    float m_Speed = 0;
    float m_LookAtWeight = 0.7f;
    float m_LookAtAngleThreshold = 15;
    float m_SlerpSpeed = 5;
    float m_KillTime = 0.5f;
    float m_CurrentLookAtWeight = 0;
    engine::RoutineHandle m_KillRoutine;
};

class TargetLostState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::TargetLost; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void OnDestinationReached(bool isReached) override;
    void LoadWaypoints();
    // A candidate no trap stands near, taken out of the list; or where the enemy stands.
    engine::Vec3 GetRandomWaypoint();
    void SetNextDestination();
    void TrySpawnTrap();
    const engine::Vec3& Destination() const { return m_Destination; }
    const std::vector<engine::Vec3>& Candidates() const { return m_Waypoints; }
    double SpawnTrapTime() const { return m_SpawnTrapTime; }
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    float m_MinStateTime = 10;
    float m_MaxStateTime = 25;
    float m_Speed = 1;
    float m_MaxSpawnTrapTime = 5;
    double m_StateEndTime = 0;
    double m_SpawnTrapTime = 0;
    std::vector<engine::Vec3> m_Waypoints;
    engine::Vec3 m_Destination{0, 0, 0};
    InterfaceRef<IPlayer> m_PlayerTarget;
};

class TauntState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Taunt; }
    void OnEnterState() override;
    void OnExitState() override;
    AIStateType OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    float m_TauntTime = 1;
    float m_TauntEndTime = 0;
    InterfaceRef<IPlayer> m_PlayerTarget;
};

} // namespace game
