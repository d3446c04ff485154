#pragma once
// Where rasterised glyphs are kept: square pages of one size, filled row by row. When a glyph
// fits no page a new one is added, up to a limit, so a language with thousands of letters never
// loses one to a full page.
#include <cstdint>

namespace engine::font {

// The pixels behind the atlas: the GPU keeps a texture per page, a headless run nothing.
class AtlasPages {
public:
    virtual ~AtlasPages() = default;
    // A new page of size x size coverage values, all clear.
    virtual void AddPage(int size) = 0;
    // Rows of w coverage bytes (0 clear, 255 covered), top row first, at (x, y) of a page.
    virtual void Write(int page, int x, int y, int w, int h, const uint8_t* coverage) = 0;
};

// Draws nothing: for headless layout (tests, benchmarks).
class NoPages final : public AtlasPages {
public:
    void AddPage(int) override {}
    void Write(int, int, int, int, int, const uint8_t*) override {}
};

class GlyphAtlas {
public:
    struct Slot {
        int page = -1, x = 0, y = 0;
    };

    GlyphAtlas(AtlasPages& pages, int pageSize, int maxPages);

    // A place for a w x h box with a clear pixel around it. False, with nothing changed, when the
    // box is larger than a page or every page allowed is full.
    bool Place(int w, int h, Slot& out);

    int pages() const { return m_Pages; }
    int pageSize() const { return m_PageSize; }
    int maxPages() const { return m_MaxPages; }
    int glyphs() const { return m_Glyphs; }

private:
    AtlasPages& m_Sink;
    int m_PageSize, m_MaxPages;
    int m_Pages = 0, m_Glyphs = 0;
    int m_PenX = 0, m_PenY = 0, m_RowHeight = 0; // on the last page
};

} // namespace engine::font
