#pragma once
// The gamepad start scene's screen controller: the menus' hand-over to the gamepad loading
// screen, quitting, and the select sound.
#include "engine/data/Asset.h"
#include "game/ui/StartScreenBase.h"

namespace game {

class GamepadStartScreen final : public StartScreenBase {
public:
    void StartGame();
    void ExitGame();
    void PlaySelectSound();
    bool IsStarting() const { return m_IsStarting; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    engine::AssetRef<engine::audio::AudioClip> m_SelectSound;
    bool m_IsStarting = false;
};

} // namespace game
