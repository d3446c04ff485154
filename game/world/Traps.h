/*
 * Declares a trap whose end time and finished flag are renewed by Spawn, so the same object can be
 * used again after it went back to the cache. Other code can follow it through its victim, its
 * finished flag and its despawning flag, and is told of the end through a callback. The cache
 * hands in its own delegate, which the trap calls on its way out.
 */
#pragma once
// Traps the enemy lays: a pooled object that snaps shut on the player, holds it until it escapes
// or the trap's lifetime ends, and goes back to the pool two frames after it is told to go.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/Asset.h"
#include "engine/routine/Routine.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/IRound.h"
#include "game/core/Cache.h"
#include "game/core/InterfaceRef.h"
#include "game/core/IScene.h"
#include "game/world/IAttractivePoint.h"

namespace engine::anim {
class Animator;
}
namespace engine::audio {
class AudioSource;
}
namespace engine::physics {
class Collider;
}

namespace game {
class IPlayer;

class Trap : public BaseBehaviour, public IGameplayObject, public ICacheableObject, public IAttractivePoint {
public:
    struct Sounds {
        engine::AssetRef<engine::audio::AudioClip> Spawned;
        engine::AssetRef<engine::audio::AudioClip> Triggered;
        engine::AssetRef<engine::audio::AudioClip> Despawned;
        void Reflect(engine::Fields& f);
    };

    // Called last in the despawn routine, when the trap is already switched off and has no victim.
    // A direct ReturnToCache does not call it.
    std::function<void(Trap*)> Despawned;

    void Spawn();
    // Frees the victim and starts the two-frame wait. A trap that runs out of time comes here
    // directly, so it goes without the sound.
    void Despawn();
    // Plays the going-away sound, then goes.
    void Deactivate();
    void ReturnToCache();
    bool IsActive() const { return isActiveAndEnabled(); }
    float DisarmDuration() const { return m_DisarmDuration; }
    IPlayer* Victim() const;
    // True from the end of a catch until the next Spawn; a trap that ran out of time with no catch
    // still gives false.
    bool IsFinished() const { return m_IsFinished; }
    bool IsDespawning() const { return IsRoutineRunning(m_DespawnRoutine); }

    bool IsInitialized() const override { return m_IsInitialized; }
    IRound* Round() const override;
    void Initialize(IRound* director) override;
    void Deinitialize() override {}
    void Reset() override {}
    const std::string& ID() const override { return m_TrapID; }
    void SetReturnToCache(ReturnToCacheDelegate returnToCache) override {
        m_ReturnToCache = std::move(returnToCache);
    }
    engine::Transform* AttractivePoint() const override { return &transform(); }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void OnUpdate() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
    engine::Routine DespawnRoutine();
    void Play(const engine::AssetRef<engine::audio::AudioClip>& clip);

    float m_Duration = 30;
    float m_DisarmDuration = 3;
    Sounds m_Sounds;
    std::string m_TrapID = "trap";
    // A point in scene time, not the time left.
    double m_EndTime = 0;
    InterfaceRef<IPlayer> m_Player;
    RoundRef m_Director;
    ReturnToCacheDelegate m_ReturnToCache;
    engine::Ref<engine::audio::AudioSource> m_Audio;
    engine::Ref<engine::anim::Animator> m_Animator;
    bool m_IsInitialized = false;
    bool m_IsFinished = false;
    engine::RoutineHandle m_DespawnRoutine;
    // Stays -1 until Initialize finds an animator; its uses sit behind a check for one.
    int m_AnimParamID = -1;
};

} // namespace game
