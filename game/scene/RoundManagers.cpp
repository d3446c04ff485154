#include "game/scene/RoundManagers.h"

#include "game/core/settings/UserSettings.h"
#include "game/scene/GameplayDirector.h"

void TutorialManager::OnInitialize(GameplayDirector*) {
    m_IsTutorialFinished = UserSettings::GetIsTutorialFinished(world());
}

GameplayDirector* GameplayManager::GetGameplayDirector() const {
    return m_GameplayDirector.Get();
}

void TutorialManager::SetIsTutorialFinished(bool finished) {
    m_IsTutorialFinished = finished;
    UserSettings::SetIsTutorialFinished(world(), finished);
}

void GameplayManager::SetGameplayDirector(GameplayDirector* director) {
    m_GameplayDirector = director;
}

void GameplayManager::Initialize(GameplayDirector* director) {
    m_GameplayDirector = director;
    OnInitialize(director);
}
