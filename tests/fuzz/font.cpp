// Font files as the 2-D pass loads them: opened, asked for glyphs in several scripts, rasterised
// into the atlas and laid out.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/font/Typesetter.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

struct CheckedPages final : engine::font::AtlasPages {
    int pages = 0, size = 0;
    void AddPage(int s) override {
        ++pages;
        size = s;
    }
    void Write(int page, int x, int y, int w, int h, const uint8_t*) override {
        if (page < 0 || page >= pages || x < 0 || y < 0 || w < 0 || h < 0 || x + w > size || y + h > size)
            fuzz::Fail("a glyph written outside its atlas page");
    }
};

const std::filesystem::path& FontFile() {
    static const std::filesystem::path file = [] {
        // No system font joins the chain: the fuzzed file is the only font there is.
        const auto dir = std::filesystem::temp_directory_path() / ("horror_fuzz_font_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        FILE* config = std::fopen((dir / "fonts.conf").c_str(), "wb");
        std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", config);
        std::fclose(config);
        ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
        return dir / "font.ttf";
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    const std::filesystem::path& file = FontFile();
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) fuzz::Fail("the font's temporary file cannot be written");
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CheckedPages pages;
    // Small pages, so a few large glyphs already make the atlas grow and fill.
    engine::font::Typesetter type(pages, file, 128, 4);
    const int font = type.FontFor("en");
    std::vector<engine::font::GlyphQuad> quads;
    type.Layout(font, "Ag\n\xd0\x96\xed\x95\x9c \xc3\x9f%", {0, 0}, 24, quads);
    const float width = type.Measure(font, "Wide text", 24);
    if (!std::isfinite(width) || width < 0) fuzz::Fail("a width that is not a length");
    for (const engine::font::GlyphQuad& q : quads) {
        if (!std::isfinite(q.min.x) || !std::isfinite(q.min.y) || !std::isfinite(q.max.x) || !std::isfinite(q.max.y))
            fuzz::Fail("a glyph placed at a number that is not finite");
        if (q.page >= pages.pages) fuzz::Fail("a glyph on a page the atlas does not have");
        if (q.page >= 0 && (q.uvMin.x < 0 || q.uvMin.y < 0 || q.uvMax.x > 1 || q.uvMax.y > 1))
            fuzz::Fail("a glyph reading outside its page");
    }
    return 0;
}
