#pragma once
// The death object: plays the death sound, waits, fades the screen out and then reports the
// death to the game ("player.died"); the object stays until the next revive destroys it.
#include "engine/audio/AudioClip.h"
#include "engine/data/Asset.h"
#include "game/core/BaseBehaviour.h"

namespace engine::ui {
class Image;
}

namespace game {

class DeadInstance : public BaseBehaviour {
public:
    float secBeforeFade = 1; // seconds
    float fadeTime = 2;      // seconds
    bool fadeIn = false;
    float time = 0;
    float tempTime = 0; // opacity of the full-screen fade [0, 1]

    // The object starts its sequence the moment it appears, not a frame later.
    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    engine::Routine WaitBeforeFade();

    std::string fadeTexture;               // sprite drawn over the screen while fading; empty for plain black
    engine::Ref<engine::ui::Image> m_Fade; // the full-screen picture in the object's own canvas
    engine::AssetRef<engine::audio::AudioClip> dieSound;
    bool m_Reported = false;
    bool m_Started = false;
};

} // namespace game
