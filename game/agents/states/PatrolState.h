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

private:
    float m_TurnOnSpotThreshold = 80;
    float m_SlerpSpeed = 5;
    float m_Speed = 1;
    double m_TrapSpawnTime = 0;
};


} // namespace game
