#pragma once
// The enemy's weapon and its one kind, the chainsaw: an engine that idles while its owner is
// up, revs on every attack and taunt, runs down when the owner falls and is heard less the more
// floors lie between the enemy and the player.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"
#include "game/agents/Agent.h"
#include "game/core/Ranges.h"

namespace game {

class Weapon : public AgentComponent {
public:
    void Attack() { OnAttack(); }
    virtual void OnAttack() {}
    // Once on top of what plays, or as the source's clip, looped.
    void PlaySound(const engine::AssetRef<engine::audio::AudioClip>& clip, bool isLoop);
    engine::audio::AudioSource* Audio() const { return m_Audio.Get(); }
    // The clip played last and how many were played, for the dump and the tests.
    const engine::audio::AudioClip* LastSound() const { return m_LastSound; }
    int SoundsPlayed() const { return m_SoundsPlayed; }

    void State(engine::Fields& f) override;

protected:
    void OnInitialize(Agent* agent) override;

private:
    engine::Ref<engine::audio::AudioSource> m_Audio;
    const engine::audio::AudioClip* m_LastSound = nullptr; // a clip of the level's sounds, which outlive it
    int m_SoundsPlayed = 0;
};

class Chainsaw : public Weapon {
public:
    struct Sounds {
        engine::AssetRef<engine::audio::AudioClip> Start; // not played: the engine is already running
        engine::AssetRef<engine::audio::AudioClip> Running;
        engine::AssetRef<engine::audio::AudioClip> Attack;
        engine::AssetRef<engine::audio::AudioClip> Stop;
        void Reflect(engine::Fields& f);
    };

    void OnAttack() override;
    bool IsSoundRunning() const { return IsRoutineRunning(m_SoundRoutine); }
    float ToVolume() const { return m_ToVolume; }
    float VolumeMax() const { return m_VolumeMax; }

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize(Agent* agent) override;
    void OnSpawn(Agent*) override { RestartSound(); }
    void OnRespawn(Agent*) override { RestartSound(); }

private:
    void RestartSound();
    bool IsOwnerAlive() const;
    engine::Routine SoundRoutine();

    Sounds m_Sounds;
    std::vector<VolumeData> m_VolumeData; // loudness by the height between the enemy and the player
    float m_VolumeMax = 1;
    float m_ToVolume = 1;
    float m_FadeOutSpeed = 1; // volume a second
    float m_VolumeCheckTime = 0;
    engine::RoutineHandle m_SoundRoutine;
};

} // namespace game
