#pragma once
// The butcher's chainsaw prop: its effects (blood, sparks) keep playing while the blade touches
// another character.
#include <vector>

#include "game/core/BaseBehaviour.h"
#include "game/world/GameplayEffect.h"

namespace game {

class NPCChainSaw : public BaseBehaviour {
public:
    void StartEffect();
    void StopEffect() { m_IsEffectRunning = false; }
    bool IsEffectRunning() const { return m_IsEffectRunning; }
    const std::vector<engine::Ref<GameplayEffect>>& Effects() const { return m_Effects; }

    void OnStart() override;
    void OnUpdate() override;
    void State(engine::Fields& f) override;

private:
    std::vector<engine::Ref<GameplayEffect>> m_Effects;
    bool m_IsEffectRunning = false;
};

} // namespace game
