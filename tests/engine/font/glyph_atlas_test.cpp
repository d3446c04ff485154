// The glyph atlas: boxes never overlap or leave their page, a page is added when the last one is
// full, and the limit of pages is kept.
#include <gtest/gtest.h>

#include <vector>

#include "engine/font/GlyphAtlas.h"

using namespace engine::font;

namespace {

// Counts the pages the atlas asks for and keeps the size it was last given, so the atlas's own
// count can be held against what its sink was told. Pixels are ignored, because only placement is
// tested here.
struct CountedPages final : AtlasPages {
    int added = 0, size = 0;
    void AddPage(int s) override {
        ++added;
        size = s;
    }
    void Write(int, int, int, int, int, const uint8_t*) override {}
};

struct Box {
    GlyphAtlas::Slot slot;
    int w, h;
};

bool Overlap(const Box& a, const Box& b) {
    // The comparisons are strict, so boxes that merely touch do not overlap: one at x 1 with width
    // 10 and one at x 11 are neighbours.
    return a.slot.page == b.slot.page && a.slot.x < b.slot.x + b.w && b.slot.x < a.slot.x + a.w &&
           a.slot.y < b.slot.y + b.h && b.slot.y < a.slot.y + a.h;
}

} // namespace

TEST(GlyphAtlas, FillsPagesWithoutOverlapAndAddsOneWhenFull) {
    CountedPages sink;
    GlyphAtlas atlas(sink, 256, 100);
    EXPECT_EQ(atlas.pages(), 0) << "no page before the first glyph";
    std::vector<Box> boxes;
    for (int i = 0; i < 300; ++i) { // glyph-like sizes, far more than one page holds
        // Widths run from 10 to 40 and heights from 20 to 48. The two cycles have lengths 31 and
        // 29, so the pairs of sizes keep changing through all 300 boxes.
        Box b{{}, 10 + (i * 7) % 31, 20 + (i * 13) % 29};
        ASSERT_TRUE(atlas.Place(b.w, b.h, b.slot)) << i;
        EXPECT_GE(b.slot.x, 1);
        EXPECT_GE(b.slot.y, 1);
        EXPECT_LE(b.slot.x + b.w, 255) << "a clear pixel at the page's edge";
        EXPECT_LE(b.slot.y + b.h, 255);
        EXPECT_EQ(b.slot.page, atlas.pages() - 1) << "always on the newest page";
        boxes.push_back(b);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            ASSERT_FALSE(Overlap(boxes[i], boxes[j])) << i << " and " << j;
    EXPECT_GT(atlas.pages(), 2);
    EXPECT_EQ(sink.added, atlas.pages());
    EXPECT_EQ(sink.size, 256);
    EXPECT_EQ(atlas.glyphs(), 300);
}

TEST(GlyphAtlas, RefusesABoxLargerThanAPageAndStopsAtItsLimit) {
    CountedPages sink;
    GlyphAtlas atlas(sink, 64, 2);
    GlyphAtlas::Slot slot;
    // 63 pixels and a clear one on either side need 65, one more than the page has.
    EXPECT_FALSE(atlas.Place(63, 10, slot)) << "no room for the clear pixels around it";
    EXPECT_FALSE(atlas.Place(0, 10, slot));
    // A refused box must not cost a page.
    EXPECT_EQ(atlas.pages(), 0);
    int placed = 0;
    // Only a refusal ends this loop, so it relies on the page limit being kept.
    while (atlas.Place(30, 30, slot))
        ++placed;
    EXPECT_EQ(placed, 8) << "four 30-pixel boxes a page, two pages";
    EXPECT_EQ(atlas.pages(), 2);
    EXPECT_EQ(sink.added, 2);
    EXPECT_EQ(atlas.glyphs(), 8);
}
