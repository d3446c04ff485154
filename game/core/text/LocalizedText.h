#pragma once
// Shows a fixed text, or the text of a text id in the loaded language, on the ui::Text widget of
// its object. The widget's own text, as the level data sets it, is the fixed text.
#include <string>

#include "game/core/BaseBehaviour.h"

namespace game {

class LocalizedText : public BaseBehaviour {
public:
    void Reflect(engine::Fields& f) override;
    void Awake() override;
    void OnUpdate() override;

    // The text as shown: a backslash-"n" pair becomes a line feed and a carriage return.
    const std::string& text() { return GetDisplayText(); }
    const std::string& GetDisplayText();
    // Shows value as the fixed text from now on; a text id is dropped for good.
    void SetText(const std::string& value);
    // Works the text out again on the next read, and shows it.
    void SetTextDirty();

    int textID() const { return m_TextID; }
    // Shows that text id (0 for the fixed text).
    void SetTextID(int id);

private:
    void Apply();

    int m_TextID = 0; // 0 = show the fixed text
    std::string m_FixedText;
    std::string m_DisplayText;
    bool m_HasDisplayText = false;
    int m_SeenVersion = 0; // the texts' version the display text was worked out from
};

} // namespace game
