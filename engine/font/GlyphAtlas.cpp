#include "engine/font/GlyphAtlas.h"

#include <algorithm>

namespace engine::font {

namespace {
constexpr int kGap = 1; // clear pixels between neighbours, so filtering never blends two glyphs
}

GlyphAtlas::GlyphAtlas(AtlasPages& pages, int pageSize, int maxPages)
    : m_Sink(pages), m_PageSize(pageSize), m_MaxPages(maxPages) {}

bool GlyphAtlas::Place(int w, int h, Slot& out) {
    if (w <= 0 || h <= 0 || w + 2 * kGap > m_PageSize || h + 2 * kGap > m_PageSize) return false;
    if (m_Pages > 0 && m_PenX + w + kGap > m_PageSize) { // the row is full: the next one
        m_PenX = kGap;
        m_PenY += m_RowHeight + kGap;
        m_RowHeight = 0;
    }
    if (m_Pages == 0 || m_PenY + h + kGap > m_PageSize) { // the page is full: a new one
        if (m_Pages >= m_MaxPages) return false;
        m_Sink.AddPage(m_PageSize);
        ++m_Pages;
        m_PenX = m_PenY = kGap;
        m_RowHeight = 0;
    }
    out = {m_Pages - 1, m_PenX, m_PenY};
    m_PenX += w + kGap;
    m_RowHeight = std::max(m_RowHeight, h);
    ++m_Glyphs;
    return true;
}

} // namespace engine::font
