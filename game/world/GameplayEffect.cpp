/*
 * Counts an effect down from activation and switches its object off at the end, raising
 * IsFinished.
 */
#include "game/world/GameplayEffect.h"

#include "engine/data/Fields.h"

namespace game {

void GameplayEffect::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("Lifetime", m_Lifetime);
    f.Field("PreCacheAmount", m_PreCacheAmount);
}

// Activating a running effect restarts its full lifetime.
void GameplayEffect::Activate() {
    SetActive(true);
    IsFinished = false;
    m_Duration = m_Lifetime;
}

void GameplayEffect::Deactivate() {
    SetActive(false);
    IsFinished = true;
}

// The test is strict, so a remainder of exactly 0 lasts one more update.
void GameplayEffect::OnUpdate() {
    if (m_Lifetime <= 0) return;
    m_Duration -= DeltaTime();
    if (m_Duration < 0) Deactivate();
}

void GameplayEffect::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("IsFinished", IsFinished);
    f.Field("Duration", m_Duration);
}

} // namespace game
