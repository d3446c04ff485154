#pragma once
// What the touch and the gamepad start screens share: the menu music that fades in from the
// start and out once a level is chosen, the black cover over the hand-over to the loading
// screen, and the loading screen, level and click sound the data give.
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/data/Asset.h"
#include "engine/data/Prefab.h"
#include "game/core/BaseBehaviour.h"
#include "game/ui/IScreenController.h"
#include "game/ui/UIFade.h"

namespace game {

class StartScreenBase : public BaseBehaviour, public IScreenController {
public:
    // Starts the music and resets the difficulties to their defaults.
    void Initialize(Frontend* frontend) override;
    void Deinitialize() override {}

    void PlayClickSound();
    bool IsFadingIn() const { return m_FadeInMusic; }
    void OnUpdate() override;
    // The loading screen and the click sound.
    void Reflect(engine::Fields& f) override;

protected:
    // Fades the music out and darkens the cover; false, with an error naming the screen's type,
    // when the data give no loading screen.
    bool BeginHandOver(std::string_view typeName);

    engine::AssetRef<engine::Prefab> m_LoadingPrefab;
    engine::AssetRef<engine::audio::AudioClip> m_ClickSound;
    std::string m_LevelToPlay = "House";
    bool m_FadeOutMusic = false;
    bool m_FadeInMusic = false;
    bool m_IsInitialized = false;
    engine::Ref<engine::audio::AudioSource> m_Audio;
    Frontend* m_Frontend = nullptr;
    engine::Ref<UIFade> m_BlackGUI;
};

} // namespace game
