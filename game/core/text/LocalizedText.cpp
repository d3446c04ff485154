/*
 * Works out the string for the object's Text widget and writes it there whenever its source
 * changes. SetText, SetTextID and a newly loaded language all go through SetTextDirty, which drops
 * the cached string and lets Apply rebuild it through GetDisplayText. Awake has to copy the
 * widget's own text before its first Apply, because Apply overwrites it.
 */
#include "game/core/text/LocalizedText.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"
#include "engine/ui/Graphic.h"
#include "game/core/text/LocalizationManager.h"

namespace game {

void LocalizedText::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("TextID", m_TextID);
}

void LocalizedText::Awake() {
    if (const engine::ui::Text* widget = GetComponent<engine::ui::Text>())
        m_FixedText = widget->text;
    else
        engine::log::Warning(world(), "LocalizedText on '" + gameObject().GetPath() +
                                          "' has no Text widget to show its text on");
    Apply();
}

void LocalizedText::OnUpdate() {
    // The language can load after this text was shown (the start scene loads it when it starts).
    if (m_TextID != 0 && m_SeenVersion != LocalizationManager::Of(world()).version()) SetTextDirty();
}

const std::string& LocalizedText::GetDisplayText() {
    if (m_HasDisplayText) return m_DisplayText;
    const LocalizationManager& texts = LocalizationManager::Of(world());
    // Recorded with each rebuild, so OnUpdate refreshes once per load rather than every frame.
    m_SeenVersion = texts.version();
    const std::string& source = m_TextID != 0 ? texts.GetText(m_TextID) : m_FixedText;
    m_DisplayText.clear();
    for (size_t i = 0; i < source.size(); ++i) {
        // A backslash at the very end, or before another letter, is copied unchanged.
        if (source[i] == '\\' && i + 1 < source.size() && source[i + 1] == 'n') {
            m_DisplayText += '\n'; // a carriage return after it would be drawn as a glyph
            ++i;
        } else {
            m_DisplayText += source[i];
        }
    }
    m_HasDisplayText = true;
    return m_DisplayText;
}

void LocalizedText::SetText(const std::string& value) {
    // An equal fixed text is not enough to return: while an id is set, the widget shows that id's
    // text instead.
    if (m_TextID == 0 && m_FixedText == value) return;
    m_FixedText = value;
    m_TextID = 0;
    SetTextDirty();
}

void LocalizedText::SetTextID(int id) {
    if (m_TextID == id) return;
    m_TextID = id;
    SetTextDirty();
}

void LocalizedText::SetTextDirty() {
    m_HasDisplayText = false;
    Apply();
}

void LocalizedText::Apply() {
    if (engine::ui::Text* widget = GetComponent<engine::ui::Text>()) widget->text = GetDisplayText();
}

} // namespace game
