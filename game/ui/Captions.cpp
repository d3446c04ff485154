/*
 * Matches each clip the audio system starts against the entries loaded in Awake. An undelayed clip
 * shows its text at once; a delayed one waits in a single pending slot until OnUpdate finds its
 * time has come. OnUpdate also hides the text when the clip's length has passed.
 */
#include "game/ui/Captions.h"

#include "engine/data/Assets.h"
#include "game/core/settings/UserSettings.h"
#include "game/core/text/LocalizationManager.h"
#include "game/ui/UiElements.h"

namespace game {

void Captions::Entry::Reflect(engine::Fields& f) {
    f.Field("Clip", Clip);
    f.Field("TextID", TextID);
}

void Captions::File::Reflect(engine::Fields& f) {
    f.Field("Captions", Captions);
}

void Captions::Awake() {
    m_Text = FindElement<engine::ui::Text>(*this, "Captions", "TextCaption");
    // Hidden before the file is read, so a failed load leaves no text up and no entries to match.
    ShowText(0);
    File file;
    std::string error;
    if (!world().assets().LoadRecord(m_CaptionsFile, file, error)) {
        world().ReportContentError(error);
        return;
    }
    m_Entries = std::move(file.Captions);
}

void Captions::OnEnable() {
    if (m_Listening) return;
    world().audio().AddClipStartListener(this);
    m_Listening = true;
}

void Captions::OnDisable() {
    if (!m_Listening) return;
    world().audio().RemoveClipStartListener(this);
    m_Listening = false;
}

void Captions::OnDestroy() {
    // The m_Listening flag makes this harmless when the component was already disabled.
    OnDisable();
}

void Captions::OnClipStarted(const engine::audio::AudioClip& clip, float delay) {
    const Entry* entry = nullptr;
    for (const Entry& e : m_Entries)
        if (e.Clip.Get() == &clip) entry = &e;
    // The setting is read only for a clip that has a caption: most sounds have none.
    if (!entry || !UserSettings::GetSubtitles(world())) return;
    const double start = SceneTime() + delay;
    // At time 10, a delay of 0.5 and a length of 3 give a caption from 10.5 to 13.5. A later
    // delayed clip replaces the one waiting.
    if (delay > 0) {
        m_Pending = entry->TextID;
        m_ShowAt = start;
        m_PendingHideAt = start + clip.length;
        return;
    }
    ShowText(entry->TextID);
    m_HideAt = start + clip.length;
}

void Captions::OnUpdate() {
    if (m_Pending && SceneTime() >= m_ShowAt) {
        ShowText(m_Pending);
        // The hide time changes along with the text; otherwise the earlier caption's time could
        // hide this one.
        m_HideAt = m_PendingHideAt;
        m_Pending = 0;
    }
    if (m_Shown && SceneTime() >= m_HideAt) ShowText(0);
}

void Captions::ShowText(int textID) {
    m_Shown = textID;
    engine::ui::Text* text = m_Text.Get();
    if (!text) return;
    if (textID) text->text = LocalizationManager::Of(world()).GetText(textID);
    if (text->gameObject().activeSelf() != (textID != 0)) text->gameObject().SetActive(textID != 0);
}

void Captions::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("CaptionsFile", m_CaptionsFile);
}

void Captions::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("ShownTextID", m_Shown);
    float hideAt = static_cast<float>(m_HideAt);
    f.Field("HideAt", hideAt);
    f.Field("PendingTextID", m_Pending);
    int entries = static_cast<int>(m_Entries.size());
    f.Field("Entries", entries);
}

} // namespace game
