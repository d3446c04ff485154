#pragma once
// What an actor may ask of the round it plays in. The director implements these and hands itself
// to every actor it initializes, so the player, the characters and the level's objects never
// include the round's folder.
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/core/Enums.h"

namespace engine::audio {
class AudioSource;
}

namespace game {

struct DifficultySettings;
class Enemy;
struct GameSettings;
class InputController;
class InteractiveObject;
class IPlayer;
class IScriptedCharacter;
class NPC;
class NPCSpawnPoint;
class ScaryObject;
class Trap;

// The round's shared audio sources, one per kind of sound.
class IRoundAudio {
public:
    virtual ~IRoundAudio() = default;
    virtual engine::audio::AudioSource* Noises() const = 0;
    virtual engine::audio::AudioSource* Heart() const = 0;
    virtual engine::audio::AudioSource* Weapons() const = 0;
    virtual engine::audio::AudioSource* InteractiveObjects() const = 0;
    virtual engine::audio::AudioSource* Music() const = 0;
    virtual engine::audio::AudioSource* Scary() const = 0;
    virtual engine::audio::AudioSource* Breath() const = 0;
    virtual engine::audio::AudioSource* Cracks() const = 0;
};

// Who is in play, and the characters a script brings on and takes off.
class IRoundSpawns {
public:
    virtual ~IRoundSpawns() = default;
    virtual Enemy* GetEnemy() const = 0;
    virtual IScriptedCharacter* SpawnNPC(NPCSpawnPoint* spawnPoint) = 0;
    virtual void DespawnNPC(NPC* npc) = 0;
};

// The pool of traps the enemy lays.
class IRoundTraps {
public:
    virtual ~IRoundTraps() = default;
    // Null when no trap can go there or the pool is empty.
    virtual Trap* SpawnTrap(const engine::Vec3& position) = 0;
    // True when no trap lies near the position.
    virtual bool IsPositionValid(const engine::Vec3& position) const = 0;
};

// The gate every scare passes before it fires: one at a time, and spaced out.
class IScareGate {
public:
    virtual ~IScareGate() = default;
    virtual bool CanActivate(ScaryObject* scaryObject) = 0;
    virtual void TraceFired(const ScaryObject& scaryObject) = 0;
};

class IRound {
public:
    virtual ~IRound() = default;
    // Null before the round has loaded its settings.
    virtual const game::GameSettings* GameSettings() const = 0;
    virtual const DifficultySettings* Difficulty() const = 0;
    virtual EGameMode GameMode() const = 0;
    virtual bool IsTutorial() const = 0;
    // True from the end of the round-start sequence until the round is over or paused.
    virtual bool GameRunning() const = 0;
    // True when the player chose the extra locks for this round.
    virtual bool ExtraLocks() const = 0;
    virtual IPlayer* GetPlayer() const = 0;
    virtual InputController* GetInputController() const = 0;
    virtual const std::vector<engine::Ref<InteractiveObject>>& InteractiveObjects() const = 0;
    virtual const std::vector<engine::Ref<NPC>>& NPCs() const = 0;
    // Each null while the round has none.
    virtual IRoundAudio* Audio() const = 0;
    virtual IRoundSpawns* Spawns() const = 0;
    virtual IRoundTraps* Traps() const = 0;
    virtual IScareGate* Scares() const = 0;
};

// A weak handle on the round: reads null once the object that runs it is destroyed.
class RoundRef {
public:
    RoundRef() = default;
    RoundRef(IRound* round) { Set(round); }
    void Set(IRound* round) {
        m_Round = round;
        m_Object.Set(round ? dynamic_cast<engine::Object*>(round) : nullptr);
    }
    IRound* Get() const { return m_Object.Get() ? m_Round : nullptr; }
    IRound* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    IRound* m_Round = nullptr;
    engine::Ref<engine::Object> m_Object;
};

} // namespace game
