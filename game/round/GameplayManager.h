#pragma once
// The base of the director's managers (spawn, audio, traps, scares, effects, tutorial), and what
// they ask of the director.
#include <vector>

#include "engine/core/Object.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/IRound.h"
#include "game/player/Player.h" // complete for the covariant GetPlayer

namespace game {

class GameScene;
class ScaryObject;
class SpawnManager;

// What the managers need of the director beyond what every actor may ask of the round. The
// director implements it, so no manager includes the director.
class IRoundDirector : public IRound {
public:
    // The player itself: the managers read it every frame, without going through IPlayer.
    Player* GetPlayer() const override = 0;
    virtual GameScene* Scene() const = 0;
    virtual SpawnManager* GetSpawnManager() const = 0;
    // The level's scares, as the director found them.
    virtual const std::vector<engine::Ref<ScaryObject>>& ScaryObjects() const = 0;
};

class GameplayManager : public BaseBehaviour {
public:
    // Null once the director is destroyed.
    IRoundDirector* GetGameplayDirector() const;
    void SetGameplayDirector(IRoundDirector* director);
    void Initialize(IRoundDirector* director);
    void StartGameplay() { OnStartGameplay(); }

    virtual void OnInitialize(IRoundDirector*) {}
    virtual void OnStartGameplay() {}

private:
    IRoundDirector* m_GameplayDirector = nullptr;
    engine::Ref<engine::Object> m_GameplayDirectorObject; // tells whether it still lives
};

} // namespace game
