/*
 * Turns the platform's language into a resource code, reads that resource and parses it into the
 * id table that GetText searches. LoadSystemLanguage and ReloadLanguage both end in Load, which
 * replaces the table, the language name and the version together. A shown text compares that
 * version with the one it was built from, so nothing here has to know who displays what.
 */
#include "game/core/text/LocalizationManager.h"

#include <cctype>
#include <charconv>
#include <memory>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiSystem.h"

namespace game {

const std::string LocalizationManager::kEmpty;

namespace {
// A whole piece that is a decimal int, with an optional sign.
bool ParseId(std::string_view piece, int& out) {
    // std::from_chars takes a minus sign but no plus, so the plus comes off by hand: "+7" gives 7.
    // "+-7" is refused here, since it would otherwise pass as -7.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '-') return false;
    }
    if (piece.empty()) return false;
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, out);
    // "12a" stops at the letter, so ptr falls short of end; a number too large for int sets ec.
    // Both are refused.
    return ec == std::errc() && ptr == end;
}
} // namespace

LocalizationManager& LocalizationManager::Of(engine::World& world) {
    if (LocalizationManager* texts = world.services().Get<LocalizationManager>()) return *texts;
    // The constructor is private, which rules out std::make_shared.
    return world.services().Set(std::shared_ptr<LocalizationManager>(new LocalizationManager(world)));
}

LocalizationManager::LocalizationManager(engine::World& world) : m_World(world) {
    m_Database.reserve(128);
}

const char* LocalizationManager::LanguageCode(std::string_view systemLanguage) {
    static constexpr const char* kOwnCodes[] = {"cs", "fr", "de", "it", "ko", "pt", "ru", "es"};
    // "de", "DE", "de_DE" and "de-AT" are German; "deu" is not a code of ours.
    auto letter = [&](size_t i) { return std::isalpha(static_cast<unsigned char>(systemLanguage[i])) != 0; };
    if (systemLanguage.size() >= 2 && letter(0) && letter(1) && (systemLanguage.size() == 2 || !letter(2))) {
        const char two[3] = {static_cast<char>(std::tolower(static_cast<unsigned char>(systemLanguage[0]))),
                             static_cast<char>(std::tolower(static_cast<unsigned char>(systemLanguage[1]))),
                             0};
        for (const char* code : kOwnCodes)
            if (std::string_view(two) == code) return code;
    }
    // Chinese, English and every other language read the English texts.
    return "cn";
}

std::string_view LocalizationManager::LanguageTag(std::string_view code) {
    return code == "cn" ? std::string_view("en") : code;
}

void LocalizationManager::LoadSystemLanguage() {
    Load(LanguageCode(m_World.platform().systemLanguage()));
}

void LocalizationManager::ReloadLanguage() {
    // Load returns early for the language it already holds; with the name cleared it reads the
    // resource again.
    m_CurrentLanguage.clear();
    LoadSystemLanguage();
}

void LocalizationManager::Load(const std::string& language) {
    if (!m_CurrentLanguage.empty() && language == m_CurrentLanguage) return;
    const std::string path = "Texts/" + language;
    std::string text, error;
    // The old texts go and the new name is set before the read. If the read fails, the table stays
    // empty under the new name, and another Load of that language returns at once; ReloadLanguage
    // does try again.
    m_Database.clear();
    m_CurrentAsset.clear();
    m_CurrentLanguage = language;
    // Raised even when the read then fails, so shown texts also drop the old language's words.
    ++m_Version;
    m_World.ui().SetTextLanguage(LanguageTag(language));
    if (!m_World.assets().LoadText(path, text, error)) {
        engine::log::Warning(m_World, "texts for language '" + language + "': " + error);
        return;
    }
    m_CurrentAsset = std::move(text);
    int firstBad = 0, duplicates = 0;
    const int skipped = Parse(m_CurrentAsset, m_Database, &firstBad, &duplicates);
    if (skipped > 0)
        engine::log::Warning(m_World, "texts '" + path + "': skipped " + std::to_string(skipped) +
                                          " malformed line(s), the first at line " +
                                          std::to_string(firstBad));
    if (duplicates > 0)
        engine::log::Warning(m_World, "texts '" + path + "': " + std::to_string(duplicates) +
                                          " repeated id(s); the first text of each is kept");
}

int LocalizationManager::Parse(std::string_view text, std::unordered_map<int, std::string>& out,
                               int* firstBadLine, int* duplicates) {
    int skipped = 0, repeated = 0, lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // A "\r\n" pair is one line break; lone "\r" or "\n" are one each.
        const size_t end = text.find_first_of("\r\n", pos);
        const std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (end == std::string_view::npos)
            pos = text.size();
        else
            pos = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
        ++lineNumber;
        if (line.empty()) continue;
        // Only the first space splits the line: "12 Hello world" is id 12 with "Hello world", and
        // "12 " is id 12 with an empty text. A leading space leaves an empty id, which is
        // malformed.
        const size_t blank = line.find(' ');
        int id = 0;
        if (blank == std::string_view::npos || !ParseId(line.substr(0, blank), id)) {
            if (skipped++ == 0 && firstBadLine) *firstBadLine = lineNumber;
            continue;
        }
        // try_emplace leaves an existing entry alone. Entries already in out when Parse is called
        // count as repeats too, which is why Load clears the table first.
        if (!out.try_emplace(id, line.substr(blank + 1)).second) ++repeated;
    }
    if (duplicates) *duplicates = repeated;
    return skipped;
}

} // namespace game
