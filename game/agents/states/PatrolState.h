#pragma once
// The enemy walks its route, leaving a trap on the way when one is planned.
#include "game/agents/states/EnemyState.h"

namespace game {

// The patrol both enemies share; it is registered under each one's name.
class PatrolState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Patrol; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void OnDestinationReached(bool isReached) override;
    void Reflect(engine::Fields& f) override;
    // When the planned trap is laid, in level time.
    double TrapSpawnTime() const { return m_TrapSpawnTime; }

private:
    float m_TurnOnSpotThreshold = 80;
    float m_SlerpSpeed = 5;
    float m_Speed = 1;
    double m_TrapSpawnTime = 0;
    int m_TimedPlan = -1; // the trap plan m_TrapSpawnTime was drawn for
};


} // namespace game
