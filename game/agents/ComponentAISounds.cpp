/*
 * Drives one audio source with a character's speech and footsteps. On each update the round is
 * checked first, then the height difference to the player, then whether the character lives; only
 * after that do the speech and step timers get their turn. Both timers hold scene times at which
 * the next clip may start, and the fades move the source's volume between zero and the value found
 * at initialization.
 */
#include "game/agents/ComponentAISounds.h"

#include <algorithm>
#include <cmath>

#include "game/core/IPlayer.h"
#include "game/core/IRound.h"

namespace game {

void ComponentAISounds::Reflect(engine::Fields& f) {
    AgentComponent::Reflect(f);
    f.Field("Speech", m_Speech);
    f.Field("SpeechDelayMin", m_SpeechDelayMin);
    f.Field("SpeechDelayMax", m_SpeechDelayMax);
    f.Field("Steps", m_Steps);
    f.Field("FadeOutSpeed", m_FadeOutSpeed);
}

void ComponentAISounds::OnInitialize(Agent*) {
    m_Audio = GetComponent<engine::audio::AudioSource>();
    // The volume found here is the ceiling to which the sound fades back in.
    if (const engine::audio::AudioSource* audio = m_Audio.Get()) m_VolumeBackup = audio->volume;
}

void ComponentAISounds::PlaySound(const engine::AssetRef<engine::audio::AudioClip>& clip, bool isLoop) {
    engine::audio::AudioSource* audio = m_Audio.Get();
    if (!audio || !clip) return;
    if (!isLoop) {
        audio->PlayOneShot(clip);
        return;
    }
    audio->SetClip(clip);
    audio->loop = true;
    audio->Play();
}

void ComponentAISounds::OnUpdate() {
    engine::audio::AudioSource* audio = m_Audio.Get();
    const Agent* owner = Owner();
    if (!audio || !owner) return;
    const IRound* d = owner->Round();
    if (!d || !d->GameRunning()) {
        if (audio->isPlaying()) audio->Stop();
        return;
    }
    const IPlayer* player = d->GetPlayer();
    if (!player) return;
    // Height alone decides: 2.5 apart fades the sound out, exactly 2 still counts as the same
    // floor. The return also holds back new speech and steps.
    if (std::abs(owner->Position().y - player->Position().y) > kFloorHeight) {
        if (audio->volume > 0) Fade(*audio, -1);
        return;
    }
    if (!owner->IsAlive()) return;
    if (audio->volume < m_VolumeBackup) Fade(*audio, 1);
    SpeechStep(*audio);
    FootstepStep(*audio, *owner);
}

void ComponentAISounds::Fade(engine::audio::AudioSource& audio, float direction) {
    // The step follows the frame time: at speed 1 a frame of 0.02 s changes the volume by 0.02.
    audio.volume = std::clamp(audio.volume + direction * m_FadeOutSpeed * DeltaTime(), 0.f, m_VolumeBackup);
}

void ComponentAISounds::SpeechStep(engine::audio::AudioSource& audio) {
    if (m_Speech.Clips.empty() || SceneTime() < m_NextSpeechTime) return;
    const auto* clip = m_Speech.GetRandomClipRef(Random());
    if (*clip) audio.PlayOneShot(*clip);
    m_LastSpeech = clip->Get();
    ++m_SpeechPlayed;
    const float length = *clip ? (*clip)->length : 0.f;
    // The pause counts from the end of the clip: a 2 s clip begun at 10 with a pause of 3 gives
    // 15, so speech does not overlap itself.
    m_NextSpeechTime = SceneTime() + length + Random().Range(m_SpeechDelayMin, m_SpeechDelayMax);
}

void ComponentAISounds::FootstepStep(engine::audio::AudioSource& audio, const Agent& owner) {
    if (m_Steps.Clips.empty()) return;
    const float speed = owner.Speed();
    if (speed == 0) {
        // The first step sounds as soon as the character moves again.
        m_NextStepTime = 0;
        return;
    }
    if (SceneTime() < m_NextStepTime) return;
    const auto* clip = m_Steps.GetRandomClipRef(Random());
    if (*clip) audio.PlayOneShot(*clip);
    ++m_StepsPlayed;
    const float length = *clip ? (*clip)->length : 0.f;
    // Faster movement shortens the gap, but it is at most 1 s unless the clip is longer. Speed 0.5
    // gives 1 s; speed 4 gives 0.25 s, which a 0.4 s clip stretches to 0.4 s.
    m_NextStepTime = SceneTime() + std::max(std::min(1.f, 1.f / std::abs(speed)), length);
}

void ComponentAISounds::State(engine::Fields& f) {
    AgentComponent::State(f);
    float next = static_cast<float>(m_NextSpeechTime);
    f.Field("NextSpeechTime", next);
    next = static_cast<float>(m_NextStepTime);
    f.Field("NextStepTime", next);
    f.Field("VolumeBackup", m_VolumeBackup);
    f.Field("SpeechPlayed", m_SpeechPlayed);
    f.Field("StepsPlayed", m_StepsPlayed);
    float volume = m_Audio.Get() ? m_Audio.Get()->volume : 0.f;
    f.Field("Volume", volume);
}

} // namespace game
