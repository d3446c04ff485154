/*
 * Replays a prop's child effects for as long as a touch lasts. OnStart collects the effects,
 * StartEffect and StopEffect set and clear a shared flag, and OnUpdate reads it to start finished
 * runs again.
 */
#include "game/agents/NPCChainSaw.h"

#include "engine/data/Fields.h"

namespace game {

void NPCChainSaw::OnStart() {
    std::vector<GameplayEffect*> effects;
    GetComponentsInChildren<GameplayEffect>(effects, false);
    m_Effects.assign(effects.begin(), effects.end());
    for (GameplayEffect* e : effects)
        e->SetActive(true);
}

void NPCChainSaw::StartEffect() {
    m_IsEffectRunning = true;
    // A run still playing is cut off and waits; only finished runs start again below.
    for (const auto& ref : m_Effects)
        if (GameplayEffect* e = ref.Get()) e->SetActive(false);
}

void NPCChainSaw::OnUpdate() {
    // Clearing the flag just ends the restarts; a run still playing isn't cut off here.
    if (!m_IsEffectRunning) return;
    for (const auto& ref : m_Effects)
        if (GameplayEffect* e = ref.Get(); e && e->IsFinished) e->Activate();
}

void NPCChainSaw::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    int effects = static_cast<int>(m_Effects.size());
    f.Field("IsEffectRunning", m_IsEffectRunning);
    f.Field("Effects", effects);
}

} // namespace game
