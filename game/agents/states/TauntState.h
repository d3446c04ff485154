#pragma once
// The short loud pause of a taunt before a pursuit.
#include "game/agents/states/EnemyState.h"
#include "game/core/IPlayer.h"
#include "game/core/InterfaceRef.h"

namespace game {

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
