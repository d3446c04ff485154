#pragma once
// Captions for the scripted sounds and voices: a clip that the captions file names shows its
// text in the in-game screen for as long as it sounds, while the subtitles setting is on. Any
// source that starts such a clip gets its caption, whoever plays it.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/data/Asset.h"
#include "engine/ui/Graphic.h"
#include "game/core/BaseBehaviour.h"

namespace game {

class Captions final : public BaseBehaviour, public engine::audio::ClipStartListener {
public:
    struct Entry {
        engine::AssetRef<engine::audio::AudioClip> Clip;
        int TextID = 0;
        void Reflect(engine::Fields& f);
    };
    struct File {
        std::vector<Entry> Captions;
        void Reflect(engine::Fields& f);
    };

    // The caption on screen, or 0.
    int ShownTextID() const { return m_Shown; }
    const std::vector<Entry>& Entries() const { return m_Entries; }

    void OnClipStarted(const engine::audio::AudioClip& clip, float delay) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void ShowText(int textID);

    std::string m_CaptionsFile = "Captions/Captions";
    engine::Ref<engine::ui::Text> m_Text;
    std::vector<Entry> m_Entries;
    bool m_Listening = false;
    int m_Pending = 0; // a delayed clip's caption, shown from m_ShowAt
    double m_ShowAt = 0;
    double m_PendingHideAt = 0;
    int m_Shown = 0;
    double m_HideAt = 0;
};

} // namespace game
