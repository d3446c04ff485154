/*
 * Keeps each manager's link to its director; Initialize stores it before calling OnInitialize, so
 * an override can already use GetGameplayDirector.
 */
#include "game/scene/RoundManagers.h"

#include "game/scene/GameplayDirector.h"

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
