/*
 * Follows the enemy's state with music layers and gives the round its shared sources. Each update
 * works out the mood afresh, then moves three weights towards on or off and sets every layer's
 * volume from the bed's volume times its weight. The bed, m_Music, thus rules both loudness and
 * playing, and without any layer nothing runs.
 */
#include "game/round/AudioManager.h"

#include <algorithm>

#include "engine/world/World.h"
#include "game/agents/AITypes.h"
#include "game/agents/AIStateMachine.h"
#include "game/agents/Enemy.h"
#include "game/agents/EnemyStateMachine.h"

namespace game {

const engine::EnumInfo& DescribeEnum(AudioManager::Mood) {
    static const engine::EnumInfo info("Mood", {{"Calm", 0}, {"Alerted", 1}, {"Pursuit", 2}});
    return info;
}

void AudioManager::Reflect(engine::Fields& f) {
    GameplayManager::Reflect(f);
    f.Field("Noises", m_Noises);
    f.Field("Heart", m_Heart);
    f.Field("Weapons", m_Weapons);
    f.Field("InteractiveObjects", m_InteractiveObjects);
    f.Field("Music", m_Music);
    f.Field("Scary", m_Scary);
    f.Field("Breath", m_Breath);
    f.Field("Cracks", m_Cracks);
    f.Field("MusicAir", m_MusicAir);
    f.Field("MusicAlert", m_MusicAlert);
    f.Field("MusicPursuit", m_MusicPursuit);
    f.Field("MusicFadeSeconds", m_FadeSeconds);
}

void AudioManager::State(engine::Fields& f) {
    // Only where there are layers to follow it: other levels keep the state they had.
    if (!m_MusicAir && !m_MusicAlert && !m_MusicPursuit) return;
    f.Field("mood", m_Mood);
}

void AudioManager::OnUpdate() {
    engine::audio::AudioSource* layers[3] = {m_MusicAir.Get(), m_MusicAlert.Get(), m_MusicPursuit.Get()};
    if (!layers[0] && !layers[1] && !layers[2]) return;
    // Starting from Calm each time covers a missing director or enemy, an inactive one, and the
    // states the switch leaves to default.
    m_Mood = Mood::Calm;
    const IRoundDirector* director = GetGameplayDirector();
    if (const IRoundSpawns* spawns = director ? director->Spawns() : nullptr)
        if (Enemy* enemy = spawns->GetEnemy(); enemy && enemy->gameObject().activeInHierarchy())
            if (const EnemyStateMachine* machine = enemy->StateMachine()) {
                switch (machine->CurrentStateType()) {
                case AIStateType::Pursuit:
                case AIStateType::Attack: m_Mood = Mood::Pursuit; break;
                case AIStateType::Alerted:
                case AIStateType::TargetLost:
                case AIStateType::Taunt: m_Mood = Mood::Alerted; break;
                default: break;
                }
            }
    const engine::audio::AudioSource* bed = m_Music.Get();
    const bool playing = bed && bed->isPlaying();
    const float volume = bed ? bed->volume : 0.f;
    // The layers stack: an alert adds the second to the first, a pursuit sounds all three.
    const bool wanted[3] = {true, m_Mood != Mood::Calm, m_Mood == Mood::Pursuit};
    // The floor avoids a division by zero. With a fade of 3 seconds, a frame of 0.03 moves a
    // weight by 0.01, so a full fade takes 100 frames.
    const float step = world().time().deltaTime / std::max(m_FadeSeconds, 0.01f);
    for (int i = 0; i < 3; ++i) {
        engine::audio::AudioSource* layer = layers[i];
        if (!layer) continue;
        m_Weights[i] = std::clamp(m_Weights[i] + (wanted[i] ? step : -step), 0.f, 1.f);
        layer->volume = volume * m_Weights[i];
        // Layers start and stop with the bed, even at weight 0, so a fade only has to change the
        // volume.
        if (playing && !layer->isPlaying()) layer->Play();
        if (!playing && layer->isPlaying()) layer->Stop();
    }
}

} // namespace game
