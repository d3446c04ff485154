#pragma once
// Text for the 2-D pass. Each language has a chain of fonts (the program's own font first when
// it names one, then what FindFonts finds); a character is drawn with the first font of the
// chain that has it, rasterised once into the glyph atlas and laid out from there. A character
// no font of the chain has is a missing glyph: counted, and drawn as a missing-picture box.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/font/GlyphAtlas.h"
#include "engine/math/Math.h"

namespace engine::font {

struct GlyphQuad {
    Vec2 min{0, 0}, max{0, 0};     // pixels, top left origin
    Vec2 uvMin{0, 0}, uvMax{0, 0}; // in its page
    int page = -1;                 // -1: a missing glyph's box
};

// A language's fonts as the console shows them.
struct FontReport {
    std::string language, pattern;
    std::string problem;            // why the chain has no font; empty when it has one
    std::vector<std::string> faces; // "file#index", best first; fonts that do not open left out
};

class Typesetter {
public:
    static constexpr int kPoints = 48; // glyphs are rasterised once at this size and scaled
    static constexpr int kPageSize = 1024, kMaxPages = 32;

    // preferred: a font file put first in every chain; empty for fontconfig's alone.
    explicit Typesetter(AtlasPages& pages, std::filesystem::path preferred = {}, int pageSize = kPageSize,
                        int maxPages = kMaxPages);
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    // The chain for a language tag ("ko", "de"; empty for none), made the first time it is asked
    // for. A font that does not open is warned about once, naming its file; a chain left with no
    // font is warned about once, naming what was looked for.
    int FontFor(std::string_view language);

    // Appends a quad per character drawn at topLeft, pixelSize high; "\n" starts a line. Returns
    // the number of missing glyphs.
    int Layout(int font, std::string_view text, Vec2 topLeft, float pixelSize, std::vector<GlyphQuad>& out);
    // The widest line's width in pixels.
    float Measure(int font, std::string_view text, float pixelSize);
    // Which font of the chain draws a character: 0 its first, -1 none (a missing glyph).
    int FaceFor(int font, uint32_t codepoint);

    const GlyphAtlas& atlas() const { return m_Atlas; }
    int chains() const;
    void Describe(int font, FontReport& out) const;

    // UTF-8; a byte that starts no sequence reads as itself.
    static uint32_t NextCodepoint(std::string_view s, size_t& i);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    GlyphAtlas m_Atlas;
};

} // namespace engine::font
