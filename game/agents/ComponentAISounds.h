#pragma once
// A character's voice and footsteps: speech clips at random pauses and steps paced by how fast
// it moves, both fading out while the player is on another floor.
#include "engine/audio/AudioSource.h"
#include "game/agents/Agent.h"
#include "game/core/Ranges.h"

namespace game {

class ComponentAISounds : public AgentComponent {
public:
    // Above this height between the character and the player it is on another floor.
    static constexpr float kFloorHeight = 2;

    // Once on top of what plays, or as the source's clip, looped.
    void PlaySound(const engine::AssetRef<engine::audio::AudioClip>& clip, bool isLoop);
    engine::audio::AudioSource* Audio() const { return m_Audio.Get(); }
    double NextSpeechTime() const { return m_NextSpeechTime; }
    double NextStepTime() const { return m_NextStepTime; }
    // What was heard so far, for the dump and the tests.
    int SpeechPlayed() const { return m_SpeechPlayed; }
    int StepsPlayed() const { return m_StepsPlayed; }
    const engine::audio::AudioClip* LastSpeech() const { return m_LastSpeech; }

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize(Agent* agent) override;

private:
    void Fade(engine::audio::AudioSource& audio, float direction);
    void SpeechStep(engine::audio::AudioSource& audio);
    void FootstepStep(engine::audio::AudioSource& audio, const Agent& owner);

    engine::Ref<engine::audio::AudioSource> m_Audio;
    SoundData m_Speech;
    float m_SpeechDelayMin = 1;
    float m_SpeechDelayMax = 5;
    SoundData m_Steps;
    double m_NextSpeechTime = 0;
    double m_NextStepTime = 0;
    float m_VolumeBackup = 1;
    float m_FadeOutSpeed = 1; // volume a second
    int m_SpeechPlayed = 0;
    int m_StepsPlayed = 0;
    const engine::audio::AudioClip* m_LastSpeech = nullptr; // one of m_Speech's clips
};

} // namespace game
