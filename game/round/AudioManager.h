#pragma once
// The scene's shared audio sources, one per kind of sound, so every part plays on its channel.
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

    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::audio::AudioSource> m_Noises, m_Heart, m_Weapons, m_InteractiveObjects, m_Music,
        m_Scary, m_Breath, m_Cracks;
};

} // namespace game
