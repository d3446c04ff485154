/*
 * Stores the director a manager belongs to before passing it on to OnInitialize, so overrides can
 * already read it back.
 */
#include "game/round/RoundManagers.h"

#include "game/round/GameplayDirector.h"

namespace game {

GameplayDirector* GameplayManager::GetGameplayDirector() const {
    return m_GameplayDirector.Get();
}

void GameplayManager::SetGameplayDirector(GameplayDirector* director) {
    m_GameplayDirector = director;
}

void GameplayManager::Initialize(GameplayDirector* director) {
    m_GameplayDirector = director;
    OnInitialize(director);
}

} // namespace game
