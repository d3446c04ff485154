// Every character of every language's texts, the captions' among them, is in the font the
// language is drawn with: the first font of its chain, so no text mixes in a fallback's letters.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/font/Typesetter.h"
#include "game/core/text/LocalizationManager.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Encodes a code point for the failure message. The lead byte carries the top bits and each
// following byte six more: U+00E9 is below 0x800 and becomes C3 (C0 | 3) and A9 (80 | 29).
std::string Utf8(uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | cp >> 6), s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | cp >> 12), s += char(0x80 | (cp >> 6 & 0x3F)), s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | cp >> 18), s += char(0x80 | (cp >> 12 & 0x3F)), s += char(0x80 | (cp >> 6 & 0x3F)),
            s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

} // namespace

TEST(TextFonts, EveryCharacterOfEveryLanguageIsInItsFont) {
    const fs::path texts = fs::path(HORROR_CONTENT_DIR) / "Resources" / "Texts";
    engine::font::NoPages pages;
    engine::font::Typesetter setter(pages);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(texts)) {
        if (entry.path().extension() != ".txt") continue;
        ++files;
        const std::string code = entry.path().stem().string();
        const std::string tag(game::LocalizationManager::LanguageTag(code));
        const int font = setter.FontFor(tag);
        std::unordered_map<int, std::string> byId;
        game::LocalizationManager::Parse(Read(entry.path()), byId);
        // One set for each file, so a character that is missing throughout a language is reported
        // once and not for each text that uses it.
        std::set<uint32_t> reported;
        for (const auto& [id, text] : byId)
            for (size_t i = 0; i < text.size();) {
                // The texts hold a backslash and an n as two characters. They are not drawn, so
                // the font need not be asked about them.
                if (text.compare(i, 2, "\\n") == 0) { // a line break
                    i += 2;
                    continue;
                }
                // Moves i past the bytes it read, which is why the loop has no step of its own.
                const uint32_t cp = engine::font::Typesetter::NextCodepoint(text, i);
                // 0 is the first font of the chain, a higher number a fallback, and a negative one
                // means that no font has the character. The set is touched only after the font
                // check has failed.
                if (setter.FaceFor(font, cp) != 0 && reported.insert(cp).second)
                    ADD_FAILURE() << entry.path().filename().string() << ", text " << id << ": '" << Utf8(cp)
                                  << "' (U+" << std::hex << cp << std::dec << ") is not in the font for '"
                                  << tag << "'"
                                  << (setter.FaceFor(font, cp) < 0 ? ", nor in any font after it" : "");
            }
    }
    // Fails if the folder is empty or the extension changes, when the loop would check nothing.
    EXPECT_GE(files, 9);
}

TEST(TextFonts, EveryCaptionHasItsTextInEveryLanguage) {
    const fs::path resources = fs::path(HORROR_CONTENT_DIR) / "Resources";
    const nlohmann::json captions = nlohmann::json::parse(Read(resources / "Captions" / "Captions.json"));
    // An empty list would let the loops below pass without a check.
    ASSERT_FALSE(captions.at("Captions").empty());
    for (const auto& entry : fs::directory_iterator(resources / "Texts")) {
        if (entry.path().extension() != ".txt") continue;
        std::unordered_map<int, std::string> byId;
        game::LocalizationManager::Parse(Read(entry.path()), byId);
        for (const auto& caption : captions.at("Captions")) {
            const int id = caption.at("TextID").get<int>();
            // The index operator adds an empty text for an unknown id, so a missing text and an
            // empty one fail alike.
            EXPECT_FALSE(byId[id].empty()) << entry.path().filename().string() << " has no text " << id
                                           << " for the caption of " << caption.at("Clip").get<std::string>();
        }
    }
}
