/*
 * Carries out what the gamepad menus ask of the start scene: handing over to the loading screen,
 * quitting and playing the select sound.
 */
#include "game/ui/GamepadStartScreen.h"

#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/ui/Frontend.h"
#include "game/ui/GamepadLoadingScreen.h"

namespace game {

void GamepadStartScreen::StartGame() {
    if (m_IsStarting) return;
    // Raised before the hand-over, so a second press while it is under way starts no second load.
    m_IsStarting = true;
    if (!BeginHandOver("NintendoStartScreen")) return;
    // The active scene's name goes along as the start scene's name.
    GamepadLoadingScreen::LoadScene(world(), m_LevelToPlay, *m_LoadingPrefab.Get(),
                                     world().scenes().activeScene()->name());
    SetActive(false);
}

void GamepadStartScreen::ExitGame() {
    PlayClickSound();
    world().platform().Quit();
}

void GamepadStartScreen::PlaySelectSound() {
    // Without a frontend or an audio source the sound is simply skipped.
    engine::audio::AudioSource* a = m_Frontend ? m_Frontend->Audio() : nullptr;
    if (a && m_SelectSound) a->PlayOneShot(m_SelectSound);
}

void GamepadStartScreen::Reflect(engine::Fields& f) {
    StartScreenBase::Reflect(f);
    f.Field("m_SelectSound", m_SelectSound);
    f.Field("m_LevelToPlay", m_LevelToPlay);
}

void GamepadStartScreen::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("m_IsStarting", m_IsStarting);
    f.Field("m_FadeInMusic", m_FadeInMusic);
}

} // namespace game
