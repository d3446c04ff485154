// Text laid out with the installed fonts: each language's chain starts with a font for it and
// falls back for what it lacks, a character no font has is counted and boxed, the atlas grows
// instead of dropping glyphs, and fonts that cannot be had are named once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/font/FontFinder.h"
#include "engine/font/Typesetter.h"

using namespace engine;
using namespace engine::font;
namespace fs = std::filesystem;

namespace {

// Collects the warnings logged while it lives. The sink holds a pointer to this object, so a test
// declares it before the Typesetter it listens to, and the destructor takes the sink away before
// the pointer dangles.
struct Warnings {
    std::vector<std::string> lines;
    Warnings() {
        log::SetSink(
            [](void* user, std::string_view level, std::string_view text) {
                // The text arrives as a view, so it is copied into a string that outlasts the
                // call.
                if (level == "warning") static_cast<Warnings*>(user)->lines.emplace_back(text);
            },
            this);
    }
    ~Warnings() { log::SetSink(nullptr, nullptr); }
    int Containing(std::string_view part) const {
        int n = 0;
        // Adds one for each line that holds the part, however often it occurs in that line.
        for (const std::string& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
};

// Checks each write against the pages announced so far. The flag outside is only ever switched on,
// so one bad write among many still shows at the end of the test.
struct PagesSeen final : AtlasPages {
    int pages = 0, size = 0, writes = 0;
    bool outside = false;
    void AddPage(int s) override {
        ++pages;
        size = s;
    }
    void Write(int page, int x, int y, int w, int h, const uint8_t*) override {
        ++writes;
        // A page must be added before it is written to: with two pages, only the indices 0 and 1
        // pass. A rectangle may end exactly at the page's size but not beyond it.
        outside |= page < 0 || page >= pages || x < 0 || y < 0 || x + w > size || y + h > size;
    }
};

// A temporary file removed afterwards.
struct TempFile {
    // The process id in the name keeps test programs that run side by side from sharing a file.
    fs::path path;
    TempFile(const char* name, const std::string& text)
        : path(fs::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)) {
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before anyone opens the path.
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TempFile() { fs::remove(path); }
};

const char kHangul[] = "그가 당신을 찾기 전에 집에서 탈출하세요.";
const char kNoCharacter[] = "\xCD\xB8"; // U+0378, which Unicode leaves unassigned

} // namespace

TEST(Typesetter, EachLanguageStartsWithAFontForItAndFallsBackForTheRest) {
    NoPages pages;
    Typesetter text(pages);
    const int korean = text.FontFor("ko"), english = text.FontFor("en");
    EXPECT_NE(korean, english);
    EXPECT_EQ(text.FontFor("ko"), korean) << "asked again, the same chain";
    // FaceFor gives a position in the language's chain: 0 is its first font, a larger number a
    // fallback.
    EXPECT_EQ(text.FaceFor(korean, U'탈'), 0) << "a Hangul font comes first for Korean";
    EXPECT_EQ(text.FaceFor(korean, U'7'), 0) << "and has the digits its texts use";
    EXPECT_EQ(text.FaceFor(english, U'A'), 0);
    EXPECT_GT(text.FaceFor(english, U'탈'), 0) << "English falls back to a later font for Hangul";
    EXPECT_EQ(text.FaceFor(text.FontFor("ru"), U'Ж'), 0);

    FontReport report;
    text.Describe(korean, report);
    EXPECT_EQ(report.pattern, "sans-serif:lang=ko");
    ASSERT_FALSE(report.faces.empty());
    EXPECT_TRUE(report.problem.empty()) << report.problem;
    for (const std::string& face : report.faces)
        for (const char* style : {"Bold", "Oblique", "Italic"})
            EXPECT_EQ(face.find(style), std::string::npos) << "no fallback stands out: " << face;

    std::vector<GlyphQuad> quads;
    // Layout returns how many characters no font could draw, so 0 means the whole Korean sentence
    // was found through the English chain.
    EXPECT_EQ(text.Layout(english, kHangul, {0, 0}, 24, quads), 0) << "fallback leaves nothing missing";
    for (const GlyphQuad& q : quads)
        EXPECT_GE(q.page, 0);
}

TEST(Typesetter, ACharacterNoFontHasIsCountedAndDrawnAsABoxInItsPlace) {
    NoPages pages;
    Typesetter text(pages);
    const int font = text.FontFor("de");
    std::vector<GlyphQuad> quads;
    // Five characters, five quads: T, ü and r are 0 to 2, the missing one is 3 and the e is 4.
    const std::string line = std::string("Tür") + kNoCharacter + "e";
    EXPECT_EQ(text.Layout(font, line, {100, 50}, 20, quads), 1);
    ASSERT_EQ(quads.size(), 5u);
    // Page -1 marks a box that has no picture in the atlas, so code that looks up a page by this
    // number must check for it first.
    EXPECT_EQ(quads[3].page, -1);
    // The line starts at y 50 and the text is 20 high, so the box runs from 50 to 70.
    EXPECT_FLOAT_EQ(quads[3].min.y, 50);
    EXPECT_FLOAT_EQ(quads[3].max.y, 70) << "the box is the text's height";
    EXPECT_GT(quads[3].min.x, quads[2].min.x);
    // The e may begin up to a pixel inside the box's right edge, but not further left.
    EXPECT_GT(quads[4].min.x, quads[3].max.x - 1) << "the letters after it move on";
    // Every line is laid out from the left again; the widest one is the text's width.
    EXPECT_FLOAT_EQ(text.Measure(font, "Tür\nTüren", 20), text.Measure(font, "Türen", 20));
    EXPECT_EQ(text.Layout(font, "\n", {0, 0}, 20, quads), 0) << "a line break is no glyph";
}

TEST(Typesetter, TheAtlasAddsPagesRatherThanDropAGlyph) {
    PagesSeen pages;
    // Pages of 128 pixels, up to 64 of them. The small size forces new pages at a text height of
    // 48, and the high limit keeps the atlas from filling up.
    Typesetter text(pages, {}, 128, 64); // a few Hangul glyphs a page
    const int font = text.FontFor("ko");
    std::vector<GlyphQuad> quads;
    EXPECT_EQ(text.Layout(font, kHangul, {0, 0}, 48, quads), 0);
    EXPECT_GT(text.atlas().pages(), 2);
    EXPECT_EQ(pages.pages, text.atlas().pages());
    EXPECT_FALSE(pages.outside);
    for (const GlyphQuad& q : quads)
        EXPECT_LT(q.page, text.atlas().pages());
    // Laid out again, nothing new is rasterised.
    const int writes = pages.writes, glyphs = text.atlas().glyphs();
    quads.clear();
    text.Layout(font, kHangul, {0, 0}, 48, quads);
    EXPECT_EQ(pages.writes, writes);
    EXPECT_EQ(text.atlas().glyphs(), glyphs);
}

TEST(Typesetter, AFullAtlasIsWarnedAboutOnceAndItsNewCharactersAreMissing) {
    Warnings warnings;
    NoPages pages;
    // The same small pages, but a limit of one, so the sentence cannot fit.
    Typesetter text(pages, {}, 128, 1);
    const int font = text.FontFor("ko");
    std::vector<GlyphQuad> quads;
    const int missing = text.Layout(font, kHangul, {0, 0}, 48, quads);
    EXPECT_GT(missing, 0);
    // Characters that found no room are counted in each layout, while the warning below stays at
    // one for both.
    EXPECT_EQ(text.Layout(font, kHangul, {0, 0}, 48, quads), missing) << "the same ones, counted again";
    EXPECT_EQ(warnings.Containing("glyph atlas is full"), 1);
}

TEST(Typesetter, AFontThatDoesNotOpenIsNamedOnceAndTheNextOneDraws) {
    Warnings warnings;
    const TempFile broken("broken.ttf", "not a font at all");
    NoPages pages;
    // The broken file is offered as a font to the German and the Korean chain alike. Both must
    // pass over it and still draw everything.
    Typesetter text(pages, broken.path);
    std::vector<GlyphQuad> quads;
    EXPECT_EQ(text.Layout(text.FontFor("de"), "Tür", {0, 0}, 20, quads), 0);
    EXPECT_EQ(text.Layout(text.FontFor("ko"), kHangul, {0, 0}, 20, quads), 0);
    EXPECT_EQ(warnings.Containing(broken.path.string() + ": cannot be read as a font"), 1)
        << "once, though two chains asked for it";
}

TEST(Typesetter, WhenFontconfigFindsNothingItSaysWhatWasLookedForAndTextIsBoxes) {
    Warnings warnings;
    // Well-formed, but it names no font directory, so fontconfig starts up properly and has
    // nothing to offer.
    const TempFile config("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const char* before = std::getenv("FONTCONFIG_FILE");
    // The value is copied because setenv may invalidate the pointer getenv returned. After that,
    // before only tells whether the variable was set at all.
    const std::string saved = before ? before : "";
    ::setenv("FONTCONFIG_FILE", config.path.c_str(), 1);
    // The search and the chain for Korean both have to be made while the variable points to the
    // empty configuration. It is put back straight after, so that later tests in this process find
    // the installed fonts again.
    const FontSearch search = FindFonts("ko");
    NoPages pages;
    Typesetter text(pages);
    const int font = text.FontFor("ko");
    if (before)
        ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        ::unsetenv("FONTCONFIG_FILE");

    EXPECT_TRUE(search.faces.empty());
    EXPECT_EQ(search.problem, "fontconfig finds no scalable font");
    EXPECT_EQ(warnings.Containing("no font for the language 'ko' (looked for 'sans-serif:lang=ko')"), 1);
    std::vector<GlyphQuad> quads;
    // a, b and c are missing and get a box each. The space is neither counted nor given a quad.
    EXPECT_EQ(text.Layout(font, "ab c", {0, 0}, 20, quads), 3) << "every letter, but not the space";
    EXPECT_EQ(quads.size(), 3u);
    // The normal configuration is back by now, so this problem comes from the tag itself and not
    // from a lack of fonts.
    EXPECT_EQ(FindFonts("ko; rm").problem, "'ko; rm' is not a language tag");
}
