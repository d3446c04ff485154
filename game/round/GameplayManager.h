#pragma once
// The base of the director's managers (spawn, audio, traps, scares, effects, tutorial).
#include "engine/core/Object.h"
#include "game/core/BaseBehaviour.h"

namespace game {

class GameplayDirector;

class GameplayManager : public BaseBehaviour {
public:
    GameplayDirector* GetGameplayDirector() const;
    void SetGameplayDirector(GameplayDirector* director);
    void Initialize(GameplayDirector* director);
    void StartGameplay() { OnStartGameplay(); }

    virtual void OnInitialize(GameplayDirector*) {}
    virtual void OnStartGameplay() {}

private:
    engine::Ref<GameplayDirector> m_GameplayDirector;
};

} // namespace game
