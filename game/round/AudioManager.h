#pragma once
// The scene's shared audio sources, one per kind of sound, so every part plays on its channel;
// and the music's layers, faded in over the bed as the enemy is alerted and gives chase.
#include "engine/audio/AudioSource.h"
#include "game/core/IRound.h"
#include "game/round/GameplayManager.h"

namespace game {

class AudioManager : public GameplayManager, public IRoundAudio {
public:
    engine::audio::AudioSource* Noises() const override { return m_Noises.Get(); }
    engine::audio::AudioSource* Heart() const override { return m_Heart.Get(); }
    engine::audio::AudioSource* Weapons() const override { return m_Weapons.Get(); }
    engine::audio::AudioSource* InteractiveObjects() const override { return m_InteractiveObjects.Get(); }
    engine::audio::AudioSource* Music() const override { return m_Music.Get(); }
    engine::audio::AudioSource* Scary() const override { return m_Scary.Get(); }
    engine::audio::AudioSource* Breath() const override { return m_Breath.Get(); }
    engine::audio::AudioSource* Cracks() const override { return m_Cracks.Get(); }

    // How the round sounds to the music: calm, the enemy alerted, a pursuit.
    enum class Mood { Calm, Alerted, Pursuit };
    Mood mood() const { return m_Mood; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnUpdate() override;

private:
    engine::Ref<engine::audio::AudioSource> m_Noises, m_Heart, m_Weapons, m_InteractiveObjects, m_Music,
        m_Scary, m_Breath, m_Cracks;
    // Layers over the bed: above it whenever it plays, once alerted, while chased.
    engine::Ref<engine::audio::AudioSource> m_MusicAir, m_MusicAlert, m_MusicPursuit;
    float m_FadeSeconds = 3;
    Mood m_Mood = Mood::Calm;
    float m_Weights[3] = {0, 0, 0};
};

const engine::EnumInfo& DescribeEnum(AudioManager::Mood);

} // namespace game
