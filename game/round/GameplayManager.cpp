/*
 * Keeps the director as an interface pointer beside a tracked engine::Object reference; the getter
 * hands the pointer out only while that reference still resolves.
 */
#include "game/round/GameplayManager.h"

namespace game {

IRoundDirector* GameplayManager::GetGameplayDirector() const {
    return m_GameplayDirectorObject.Get() ? m_GameplayDirector : nullptr;
}

void GameplayManager::SetGameplayDirector(IRoundDirector* director) {
    m_GameplayDirector = director;
    m_GameplayDirectorObject.Set(director ? dynamic_cast<engine::Object*>(director) : nullptr);
}

void GameplayManager::Initialize(IRoundDirector* director) {
    // Stored before OnInitialize, so an override can already reach the director through
    // GetGameplayDirector.
    SetGameplayDirector(director);
    OnInitialize(director);
}

} // namespace game
