#pragma once
// The texts of one language, by integer text id, read from the resource "Texts/<code>" of a
// world's content. Each world has its own, made on first use and kept for the world's life, so
// two worlds in one process may show different languages.
//
// Resource format: lines split at carriage returns and line feeds (empty lines ignored); each
// line is a decimal id (optionally signed), one space, and the text to the end of the line.
// A line whose part before the first space is not an id, or that has no space, is skipped.
// A backslash followed by "n" inside a text stands for a line break (see LocalizedText).
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class World;
}

namespace game {

class LocalizationManager {
public:
    // The world's texts, made with nothing loaded the first time they are asked for.
    static LocalizationManager& Of(engine::World& world);

    // The resource code for a two-letter system language code: "de" -> "de", "zh" or "en" -> "cn".
    static const char* LanguageCode(std::string_view systemLanguage);

    // The language tag a resource's text is written in, which its fonts are chosen by: the
    // code itself, but "en" for "cn" (the English texts).
    static std::string_view LanguageTag(std::string_view code);

    // Loads the language of the world's platform, from the world's content.
    void LoadSystemLanguage();
    // Loads that language's resource through the world's assets unless it is the one loaded, and
    // tells the widgets which language their texts are in. A missing resource logs one warning to
    // the world and leaves no texts.
    void Load(const std::string& language);
    // Forgets the loaded language and loads the system language again.
    void ReloadLanguage();

    // The empty string for an unknown id, and before anything is loaded.
    const std::string& GetText(int key) const {
        auto it = m_Database.find(key);
        return it == m_Database.end() ? kEmpty : it->second;
    }

    // Empty before the first load.
    const std::string& currentLanguage() const { return m_CurrentLanguage; }
    // Goes up with every load that changed the texts, so shown texts know to refresh.
    int version() const { return m_Version; }
    size_t textCount() const { return m_Database.size(); }

    // Parses a resource's text into id -> text; returns the number of lines skipped as malformed
    // and, when some were, the first such line (1-based) in firstBadLine. Duplicate ids keep the
    // first text; they are counted in duplicates.
    static int Parse(std::string_view text, std::unordered_map<int, std::string>& out,
                     int* firstBadLine = nullptr, int* duplicates = nullptr);

private:
    explicit LocalizationManager(engine::World& world);

    static const std::string kEmpty;

    engine::World& m_World;     // whose content the texts come from; it owns this manager
    std::string m_CurrentAsset; // the text resource last loaded
    std::unordered_map<int, std::string> m_Database;
    std::string m_CurrentLanguage;
    int m_Version = 0;
};

} // namespace game
