/*
 * Plays a weapon's clips through one audio source and, for the chainsaw, runs the engine sound as
 * a routine tied to the owner's life. Each spawn or respawn restarts that routine. While it runs,
 * the frame update moves the source's volume towards a target based on the height between owner
 * and player. Once it ends, the volume is left alone.
 */
#include "game/agents/Weapon.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/IPlayer.h"
#include "game/core/IRound.h"
#include "game/core/settings/UserSettings.h"

namespace game {

void Weapon::OnInitialize(Agent*) {
    m_Audio = GetComponent<engine::audio::AudioSource>();
}

void Weapon::PlaySound(const engine::AssetRef<engine::audio::AudioClip>& clip, bool isLoop) {
    engine::audio::AudioSource* audio = m_Audio.Get();
    if (!audio || !clip) return;
    // Recorded only past the guard, so an empty clip or a missing source changes neither value.
    m_LastSound = clip.Get();
    ++m_SoundsPlayed;
    if (!isLoop) {
        audio->PlayOneShot(clip);
        return;
    }
    audio->SetClip(clip);
    audio->loop = true;
    audio->Play();
}

void Weapon::State(engine::Fields& f) {
    AgentComponent::State(f);
    std::string last = m_LastSound ? m_LastSound->name : std::string();
    f.Field("LastSound", last);
    f.Field("SoundsPlayed", m_SoundsPlayed);
}

void Chainsaw::Sounds::Reflect(engine::Fields& f) {
    f.Field("Start", Start);
    f.Field("Running", Running);
    f.Field("Attack", Attack);
    f.Field("Stop", Stop);
}

void Chainsaw::Reflect(engine::Fields& f) {
    Weapon::Reflect(f);
    f.Field("Sounds", m_Sounds);
    f.Field("VolumeData", m_VolumeData);
    f.Field("FadeOutSpeed", m_FadeOutSpeed);
}

void Chainsaw::OnInitialize(Agent* agent) {
    Weapon::OnInitialize(agent);
    // Taken once, before any fading, as the ceiling for every later volume.
    if (const engine::audio::AudioSource* audio = Audio()) m_VolumeMax = audio->volume;
    m_ToVolume = m_VolumeMax;
}

void Chainsaw::OnAttack() {
    PlaySound(m_Sounds.Attack, false);
    UserSettings::Rumble(world(), 0.5f, 0.9f, 0.8f); // the rev, felt in the hands
}

void Chainsaw::RestartSound() {
    // The earlier routine must end first, or two of them would drive the same source.
    StopRoutine(m_SoundRoutine);
    m_SoundRoutine = StartRoutine(SoundRoutine());
}

bool Chainsaw::IsOwnerAlive() const {
    const Agent* owner = Owner();
    return owner && owner->IsAlive();
}

engine::Routine Chainsaw::SoundRoutine() {
    co_await engine::wait::Seconds{1.f};
    while (!IsOwnerAlive())
        co_await engine::wait::NextFrame{};
    PlaySound(m_Sounds.Running, true);
    while (IsOwnerAlive())
        co_await engine::wait::NextFrame{};
    // Played on top of the running loop, which only ends with the Stop call below. That call waits
    // for the clip's length so as not to cut it off; without a clip the wait is zero.
    PlaySound(m_Sounds.Stop, false);
    const engine::audio::AudioClip* stop = m_Sounds.Stop.Get();
    co_await engine::wait::Seconds{stop ? stop->length : 0.f};
    if (engine::audio::AudioSource* audio = Audio()) audio->Stop();
}

void Chainsaw::OnUpdate() {
    engine::audio::AudioSource* audio = Audio();
    if (!audio || !IsSoundRunning()) return;
    const float dt = DeltaTime();
    // Starts at zero, so the first running frame picks a target at once and later ones about once
    // a second. Without a player the last target stays.
    m_VolumeCheckTime -= dt;
    if (m_VolumeCheckTime < 0) {
        const Agent* owner = Owner();
        const IRound* d = owner ? owner->Round() : nullptr;
        if (const IPlayer* player = d ? d->GetPlayer() : nullptr) {
            const float height = std::abs(owner->Position().y - player->Position().y);
            m_ToVolume = VolumeData::GetVolume(height, m_VolumeMax, &m_VolumeData);
        }
        m_VolumeCheckTime = 1;
    }
    // Stops at the target rather than stepping past it and back every frame.
    const float step = m_FadeOutSpeed * dt;
    // From 1 towards 0.4 at a fade speed of 1 and 0.02 s frames, the volume goes 0.98, 0.96 and so
    // on, and the limit lets it land on 0.4.
    float v = audio->volume;
    if (v > m_ToVolume)
        v = std::max(v - step, m_ToVolume);
    else if (v < m_ToVolume)
        v = std::min(v + step, m_ToVolume);
    audio->volume = std::clamp(v, 0.f, m_VolumeMax);
}

void Chainsaw::State(engine::Fields& f) {
    Weapon::State(f);
    bool running = IsSoundRunning();
    f.Field("IsSoundRunning", running);
    f.Field("VolumeMax", m_VolumeMax);
    f.Field("ToVolume", m_ToVolume);
    f.Field("VolumeCheckTime", m_VolumeCheckTime);
    float volume = Audio() ? Audio()->volume : 0.f;
    f.Field("Volume", volume);
}

} // namespace game
