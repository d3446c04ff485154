#include "engine/font/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <cctype>

namespace engine::font {

namespace {

bool IsLanguageTag(std::string_view tag) {
    if (tag.size() > 16) return false;
    for (char c : tag)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

} // namespace

FontSearch FindFonts(std::string_view language) {
    FontSearch search;
    search.pattern = "sans-serif";
    if (!language.empty()) search.pattern += ":lang=" + std::string(language);
    if (!IsLanguageTag(language)) {
        search.problem = "'" + std::string(language) + "' is not a language tag";
        return search;
    }
    // A fresh configuration each time, read as the environment names it (FONTCONFIG_FILE), so
    // fonts installed since the last look are found; a language is looked up once.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        search.problem = "fontconfig cannot read its configuration";
        return search;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(search.pattern.c_str()));
    if (!pattern) {
        FcConfigDestroy(config);
        search.problem = "fontconfig cannot read the pattern";
        return search;
    }
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Trimmed: a font that adds no character to those before it is left out.
    FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result);
    for (int i = 0; set && i < set->nfont && int(search.faces.size()) < kMaxFaces; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        // Bitmap fonts come out blurred at the size glyphs are drawn at.
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
        // A bold or slanted fallback letter in the middle of upright text reads as a mistake.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        if (!search.faces.empty() &&
            (weight < FC_WEIGHT_BOOK || weight > FC_WEIGHT_MEDIUM || slant != FC_SLANT_ROMAN))
            continue;
        FontFace face;
        face.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
            face.family = reinterpret_cast<const char*>(family);
        search.faces.push_back(std::move(face));
    }
    if (set) FcFontSetDestroy(set);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    if (search.faces.empty()) search.problem = "fontconfig finds no scalable font";
    return search;
}

} // namespace engine::font
