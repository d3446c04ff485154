#pragma once
// The enemy turns on the spot to find a direction: towards a noise, a light or its route.
#include "game/agents/states/EnemyState.h"

namespace game {

class AlertedState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Alerted; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    float m_MaxDuration = 10;
    float m_WaypointAngleThreshold = 90;
    float m_DirectionChangeTime = 1.5f;
    float m_SlerpSpeed = 45;
    float m_Timer = 0;
    float m_DirectionChangeTimer = 0;
    bool m_LookedForPlayer = false;
    engine::Ref<engine::GameObject> m_PlayerObject;
};

} // namespace game
