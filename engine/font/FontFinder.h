#pragma once
// Which installed fonts draw a language's text, asked of the system's font configuration
// (fontconfig) rather than read from a fixed path: the font it matches best for the language
// first, then each one that adds characters the ones before it lack. All are scalable, and the
// fallbacks upright and of regular weight, so a fallback letter does not stand out.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::font {

struct FontFace {
    std::filesystem::path file;
    int index = 0; // the face within a collection (.ttc); 0 for a single font
    std::string family;
};

struct FontSearch {
    std::string pattern;          // what was asked for, as fontconfig writes it ("sans-serif:lang=ko")
    std::vector<FontFace> faces;  // best first, at most kMaxFaces
    std::string problem;          // why nothing was found; empty when faces were
};

inline constexpr int kMaxFaces = 8;

// A sans-serif face for a language tag ("ko", "de", "zh-cn"; empty for no language), with
// fallbacks. A tag that is not letters, digits and dashes finds nothing and says so.
FontSearch FindFonts(std::string_view language);

} // namespace engine::font
