/*
 * Turns UTF-8 text into quads by taking, for a character, the first font in a language's chain
 * that has it. FontFor builds a chain and returns its index, which the other calls take. Layout
 * and Measure decode the text and fetch glyphs through GlyphOf, which rasterises on first use into
 * one shared atlas and caches the result in the chain. Opened fonts are shared between chains and
 * live until the destructor. Metrics are kept at kPoints and scaled by pixelSize / kPoints.
 */
#include "engine/font/Typesetter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/font/FontFinder.h"

namespace engine::font {

namespace {

// Fonts outlive scenes and belong to no world; their warnings go to stderr.
Trace* const kNoTrace = nullptr;

// A missing glyph's box, in parts of the pixel size.
constexpr float kBoxWidth = 0.5f, kBoxAdvance = 0.6f;

struct Face {
    TTF_Font* font = nullptr; // null: it did not open (warned about once)
    std::filesystem::path file;
    int index = 0;
    int ascent = 0, height = 0;
};

// The cached result for one character of one chain, failures included. With missing false and page
// -1 the pen moves by advance and no quad is made.
struct Glyph {
    bool ready = false, missing = false;
    int page = -1; // -1: nothing to draw (a space)
    int face = -1; // in the chain
    int x = 0, y = 0, w = 0, h = 0; // the bitmap from the pen and the line's top, atlas pixels
    int advance = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct Chain {
    std::string language, pattern, problem;
    std::vector<int> faces; // into Impl::faces
    int ascent = Typesetter::kPoints, height = Typesetter::kPoints;
    std::array<Glyph, 128> ascii{};
    std::unordered_map<uint32_t, Glyph> other;
};

} // namespace

// Chains sit behind unique_ptr, so a Chain reference survives when FontFor appends another. Faces
// may move as their vector grows, so chains refer to them by index.
struct Typesetter::Impl {
    AtlasPages& pages;
    std::filesystem::path preferred;
    bool ttf = false;
    bool warnedFull = false;
    std::vector<Face> faces;
    std::vector<std::unique_ptr<Chain>> chains;
    std::vector<uint8_t> coverage; // one glyph's, reused

    explicit Impl(AtlasPages& p) : pages(p) {}

    // Returns an index into faces, or -1. A failed open is stored too, with a null font, so a
    // later request for the same file and index finds it and neither retries nor warns again.
    int Open(const std::filesystem::path& file, int index) {
        for (size_t i = 0; i < faces.size(); ++i)
            if (faces[i].file == file && faces[i].index == index) return faces[i].font ? int(i) : -1;
        Face face;
        face.file = file;
        face.index = index;
        if (ttf) face.font = TTF_OpenFontIndex(file.string().c_str(), kPoints, index);
        if (face.font) {
            face.ascent = TTF_FontAscent(face.font);
            face.height = TTF_FontHeight(face.font);
        } else if (ttf) {
            log::Warning(kNoTrace, file.string() + ": cannot be read as a font (" + TTF_GetError() +
                                       "); its text goes to the next font, or shows as missing-picture boxes");
        }
        faces.push_back(face);
        return face.font ? int(faces.size() - 1) : -1;
    }

    Glyph& GlyphOf(Chain& c, uint32_t cp, GlyphAtlas& atlas) {
        // The array never resizes and unordered_map does not move its elements when it grows, so
        // the returned reference stays valid as more glyphs arrive.
        Glyph& g = cp < c.ascii.size() ? c.ascii[cp] : c.other[cp];
        if (!g.ready) Rasterise(c, cp, g, atlas);
        return g;
    }

    void Rasterise(Chain& c, uint32_t cp, Glyph& g, GlyphAtlas& atlas) {
        // Set before any work, so a failure is cached as well and the character is not tried
        // again. The defaults describe a missing glyph, with an advance of int(48 * 0.6) = 28,
        // until a step below replaces them.
        g.ready = true;
        g.missing = true;
        g.advance = int(kPoints * kBoxAdvance);
        for (size_t i = 0; i < c.faces.size(); ++i)
            if (TTF_GlyphIsProvided32(faces[c.faces[i]].font, cp)) {
                g.face = int(i);
                break;
            }
        if (g.face < 0) {
            if (c.faces.empty() && cp == ' ') g.missing = false; // no font: a space is still a gap
            return;
        }
        const Face& face = faces[c.faces[g.face]];
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return;
        g.missing = false;
        g.advance = advance;
        if (maxx <= minx || maxy <= miny) return; // a space
        // Drawn in white, so the shape is in the alpha channel alone, which is what the atlas
        // stores.
        SDL_Surface* drawn = TTF_RenderGlyph32_Blended(face.font, cp, SDL_Color{255, 255, 255, 255});
        SDL_Surface* argb = drawn && drawn->format->format != SDL_PIXELFORMAT_ARGB8888
                                ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0)
                                : drawn;
        if (!argb) {
            if (drawn) SDL_FreeSurface(drawn);
            g.missing = true;
            return;
        }
        // Only the covered box goes into the atlas.
        int left = argb->w, right = -1, top = argb->h, bottom = -1;
        // The pitch is in bytes and may exceed 4 * w, so rows are stepped in bytes; in ARGB8888
        // alpha is the top 8 bits.
        auto alpha = [&](int x, int y) {
            return uint8_t(static_cast<const uint32_t*>(
                               static_cast<const void*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        size_t(y) * argb->pitch))[x] >>
                           24);
        };
        // The edges start inside out, so the first covered pixel sets all four. They are
        // inclusive: columns 3 to 10 give a width of 10 - 3 + 1 = 8. With nothing covered, right
        // stays -1 and the glyph takes no atlas space.
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                if (alpha(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right >= left) {
            const int w = right - left + 1, h = bottom - top + 1;
            GlyphAtlas::Slot slot;
            if (atlas.Place(w, h, slot)) {
                coverage.resize(size_t(w) * h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        coverage[size_t(y) * w + x] = alpha(left + x, top + y);
                pages.Write(slot.page, slot.x, slot.y, w, h, coverage.data());
                const float size = float(atlas.pageSize());
                g.page = slot.page;
                // The surface starts at the pen, or at the glyph's left edge when that lies before it.
                g.x = left + std::min(0, minx);
                // With a chain ascent of 45, a face ascent of 40 and top 10, the bitmap starts 15
                // below the line's top, so a fallback's letters share the first font's baseline.
                g.y = top + c.ascent - face.ascent; // on the chain's baseline
                g.w = w;
                g.h = h;
                g.u0 = slot.x / size, g.v0 = slot.y / size;
                g.u1 = (slot.x + w) / size, g.v1 = (slot.y + h) / size;
            } else {
                g.missing = true;
                g.advance = int(kPoints * kBoxAdvance);
                if (!warnedFull)
                    log::Warning(kNoTrace, "the glyph atlas is full (" + std::to_string(atlas.maxPages()) +
                                               " pages of " + std::to_string(atlas.pageSize()) +
                                               " pixels); new characters show as missing-picture boxes");
                warnedFull = true;
            }
        }
        // The converted copy is a second surface; without a conversion both names point to the
        // same one, which must be freed once.
        if (argb != drawn) SDL_FreeSurface(argb);
        if (drawn) SDL_FreeSurface(drawn);
    }
};

Typesetter::Typesetter(AtlasPages& pages, std::filesystem::path preferred, int pageSize, int maxPages)
    : m(std::make_unique<Impl>(pages)), m_Atlas(pages, pageSize, maxPages) {
    m->preferred = std::move(preferred);
    m->ttf = TTF_Init() == 0;
    if (!m->ttf)
        log::Warning(kNoTrace, std::string("the font system does not start (") + TTF_GetError() +
                                   "); text shows as missing-picture boxes");
}

// Fonts must be closed before TTF_Quit, which is called only if TTF_Init succeeded.
Typesetter::~Typesetter() {
    for (Face& f : m->faces)
        if (f.font) TTF_CloseFont(f.font);
    if (m->ttf) TTF_Quit();
}

// Tags are compared as exact text, so "ko" and "KO" make two chains. Chains are only appended, so
// an index once returned stays good.
int Typesetter::FontFor(std::string_view language) {
    for (size_t i = 0; i < m->chains.size(); ++i)
        if (m->chains[i]->language == language) return int(i);
    auto chain = std::make_unique<Chain>();
    chain->language = std::string(language);
    if (!m->preferred.empty())
        if (const int face = m->Open(m->preferred, 0); face >= 0) chain->faces.push_back(face);
    const FontSearch search = FindFonts(language);
    chain->pattern = search.pattern;
    for (const FontFace& f : search.faces)
        if (const int face = m->Open(f.file, f.index);
            face >= 0 && std::find(chain->faces.begin(), chain->faces.end(), face) == chain->faces.end())
            chain->faces.push_back(face);
    // The empty chain is stored all the same, so the search and this warning happen once per
    // language.
    if (chain->faces.empty()) {
        chain->problem = !m->ttf                  ? "the font system did not start"
                         : !search.problem.empty() ? search.problem
                                                   : "none of the fonts found opens";
        log::Warning(kNoTrace, "no font for the language '" + chain->language + "' (looked for '" +
                                   chain->pattern + "'" +
                                   (m->preferred.empty() ? "" : " after " + m->preferred.string()) + "): " +
                                   chain->problem + "; its text shows as missing-picture boxes");
    } else {
        // The first font sets the baseline and line spacing for the whole chain; taller fallbacks
        // do not spread the lines.
        const Face& first = m->faces[chain->faces.front()];
        chain->ascent = first.ascent;
        chain->height = first.height;
    }
    m->chains.push_back(std::move(chain));
    return int(m->chains.size() - 1);
}

int Typesetter::Layout(int font, std::string_view text, Vec2 topLeft, float pixelSize,
                       std::vector<GlyphQuad>& out) {
    if (font < 0 || font >= int(m->chains.size())) font = FontFor("");
    Chain& c = *m->chains[font];
    // Text 24 pixels high gives 24 / 48 = 0.5, so an advance of 30 moves the pen 15.
    const float scale = pixelSize / kPoints;
    float x = topLeft.x, y = topLeft.y;
    int missing = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            x = topLeft.x;
            y += c.height * scale;
            continue;
        }
        const Glyph& g = m->GlyphOf(c, cp, m_Atlas);
        if (g.missing) {
            ++missing;
            GlyphQuad box;
            box.min = Vec2(x, y);
            box.max = Vec2(x + pixelSize * kBoxWidth, y + pixelSize);
            out.push_back(box);
        } else if (g.page >= 0) {
            GlyphQuad q;
            q.min = Vec2(x + g.x * scale, y + g.y * scale);
            q.max = q.min + Vec2(g.w * scale, g.h * scale);
            q.uvMin = Vec2(g.u0, g.v0);
            q.uvMax = Vec2(g.u1, g.v1);
            q.page = g.page;
            out.push_back(q);
        }
        x += g.advance * scale;
    }
    return missing;
}

// Adds the same advances as Layout, rasterising glyphs not yet cached, so measuring can take atlas
// space. The width is that of the pen's path, not of the inked pixels.
float Typesetter::Measure(int font, std::string_view text, float pixelSize) {
    if (font < 0 || font >= int(m->chains.size())) font = FontFor("");
    Chain& c = *m->chains[font];
    const float scale = pixelSize / kPoints;
    float widest = 0, x = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, x);
            x = 0;
            continue;
        }
        x += m->GlyphOf(c, cp, m_Atlas).advance * scale;
    }
    return std::max(widest, x);
}

// Asks the fonts directly, without rasterising, so it can name a font for a character that Layout
// shows as a box because the atlas is full.
int Typesetter::FaceFor(int font, uint32_t codepoint) {
    if (font < 0 || font >= int(m->chains.size())) return -1;
    Chain& c = *m->chains[font];
    for (size_t i = 0; i < c.faces.size(); ++i)
        if (TTF_GlyphIsProvided32(m->faces[c.faces[i]].font, codepoint)) return int(i);
    return -1;
}

int Typesetter::chains() const {
    return int(m->chains.size());
}

void Typesetter::Describe(int font, FontReport& out) const {
    out = FontReport{};
    if (font < 0 || font >= int(m->chains.size())) return;
    const Chain& c = *m->chains[font];
    out.language = c.language;
    out.pattern = c.pattern;
    out.problem = c.problem;
    for (int face : c.faces)
        out.faces.push_back(m->faces[face].file.string() + "#" + std::to_string(m->faces[face].index));
}

// Moves i past the bytes read; i must be below s.size() on entry. The lead byte gives the length
// and its own low bits, then each further byte adds six: ED 95 9C gives hex D, then 355, then
// D55C. Text that ends early returns the bits read so far.
uint32_t Typesetter::NextCodepoint(std::string_view s, size_t& i) {
    const uint8_t c = static_cast<uint8_t>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    while (extra-- > 0 && i < s.size())
        cp = (cp << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
    return cp;
}

} // namespace engine::font
