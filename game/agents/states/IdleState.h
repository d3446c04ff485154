#pragma once
// The enemy waits where it stands for a while, then turns to find its patrol.
#include "game/agents/states/EnemyState.h"
#include "game/core/Ranges.h"

namespace game {

class IdleState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Idle; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    FloatRange m_IdleTimeRange{10, 60};
    float m_IdleTime = 0;
    float m_Timer = 0;
};

} // namespace game
