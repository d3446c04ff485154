/*
 * Runs the menu music and the start of the hand-over to a level. Initialize must come first, since
 * OnUpdate does nothing until it has run. From then on m_FadeInMusic steers the volume, and
 * BeginHandOver turns it off and starts the black cover.
 */
#include "game/ui/StartScreenBase.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "game/core/settings/UserSettings.h"

namespace game {

void StartScreenBase::Initialize(Frontend* frontend) {
    m_Frontend = frontend;
    m_Audio = GetComponent<engine::audio::AudioSource>();
    m_BlackGUI = GetComponentInChildren<UIFade>(true);
    m_FadeOutMusic = false;
    m_FadeInMusic = true;
    UserSettings::ResetDifficulties(world());
    if (engine::audio::AudioSource* a = m_Audio.Get()) a->Play();
    m_IsInitialized = true;
}

void StartScreenBase::OnUpdate() {
    if (!m_IsInitialized) return;
    // Derived anew each frame, so code that changes the direction only has to set m_FadeInMusic.
    // The volume moves by 1 per second.
    m_FadeOutMusic = !m_FadeInMusic;
    engine::audio::AudioSource* a = m_Audio.Get();
    if (!a) return;
    const float dt = DeltaTime();
    if (m_FadeOutMusic && a->volume > 0) a->volume = std::clamp(a->volume - dt, 0.f, 1.f);
    if (m_FadeInMusic && a->volume < 1) a->volume = std::clamp(a->volume + dt, 0.f, 1.f);
}

void StartScreenBase::PlayClickSound() {
    if (engine::audio::AudioSource* a = m_Audio.Get(); a && m_ClickSound) a->PlayOneShot(m_ClickSound);
}

bool StartScreenBase::BeginHandOver(std::string_view typeName) {
    m_FadeInMusic = false;
    if (UIFade* fade = m_BlackGUI.Get()) {
        // With both flags on, UIFade would add and subtract the same step, leaving a half-dark
        // cover where it is.
        fade->TextOut = false;
        fade->TextIn = true;
    }
    if (m_LoadingPrefab) return true;
    engine::log::Error(world(), gameObject().GetPath() + ": " + std::string(typeName) + " has no loading screen");
    return false;
}

void StartScreenBase::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("m_LoadingPrefab", m_LoadingPrefab);
    f.Field("m_ClickSound", m_ClickSound);
}

} // namespace game
