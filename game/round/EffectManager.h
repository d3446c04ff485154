#pragma once
// Pools of effect copies, one per template, made in batches so that handing one out during play
// creates nothing until a pool runs dry.
#include <vector>

#include "game/world/GameplayEffect.h"
#include "game/round/GameplayManager.h"

namespace game {

class EffectManager : public GameplayManager {
public:
    struct EffectData {
        engine::Ref<GameplayEffect> Template;
        engine::Ref<engine::GameObject> Parent;
        std::vector<engine::Ref<GameplayEffect>> Cache; // idle copies
        std::vector<engine::Ref<GameplayEffect>> Used;  // handed out

        bool Contains(const GameplayEffect* item) const;
    };

    std::vector<engine::Ref<GameplayEffect>> Templates;

    EffectManager() { m_Effects.reserve(8); }

    // A copy of the template, not yet activated; null when the template has no pool or an empty one.
    GameplayEffect* GetEffect(const GameplayEffect* effectTemplate);
    const std::vector<EffectData>& Effects() const { return m_Effects; }

    void OnInitialize(IRoundDirector* director) override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void PreCache(EffectData& data);

    std::vector<EffectData> m_Effects;
};

} // namespace game
