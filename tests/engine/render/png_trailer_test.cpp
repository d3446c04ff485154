// A PNG cut short after its pixels still decodes; the loader says the file is damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/render/ImageFile.h"

namespace fs = std::filesystem;
using engine::render::PngTrailerProblem;

TEST(PngTrailer, AFileThatStopsBeforeItsEndChunkIsNamed) {
    const fs::path dir = fs::temp_directory_path() / ("horror_png_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path whole = dir / "whole.png";
    std::string error;
    ASSERT_TRUE(engine::render::WritePng(whole, 4, 4, std::vector<uint8_t>(4 * 4 * 3, 200), error)) << error;
    const auto size = fs::file_size(whole);
    const struct {
        const char* name;
        uintmax_t keep; // bytes of the whole file kept; 0 for all
        bool warned;
    } cases[] = {
        {"whole.png", 0, false},
        {"no-end.png", size - 12, true},    // the IEND chunk gone
        {"torn-end.png", size - 5, true},   // half of it
        {"no-pixels.png", 33, true},        // only the header chunk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        if (c.keep) {
            fs::copy_file(whole, file, fs::copy_options::overwrite_existing);
            fs::resize_file(file, c.keep);
        }
        const std::string problem = PngTrailerProblem(file);
        EXPECT_EQ(!problem.empty(), c.warned) << problem;
        if (c.warned) {
            EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
            EXPECT_NE(problem.find("IEND"), std::string::npos) << problem;
        }
    }
    // Not a PNG at all is the decoder's to refuse, not this check's.
    const fs::path text = dir / "text.png";
    { std::ofstream(text) << "hello"; }
    EXPECT_EQ(PngTrailerProblem(text), "");
    fs::remove_all(dir);
}

// The decoder reads on past the end of what it is given, so damaged chunk lists once hung the
// loader: each is refused or decoded, quickly, never read for ever.
TEST(PngDecode, DamagedChunkListsAreRefusedOrDecodedNeverReadPastTheEnd) {
    const fs::path dir = fs::temp_directory_path() / ("horror_pngdecode_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error, warning;
    ASSERT_TRUE(engine::render::WritePng(dir / "w.png", 2, 2, std::vector<uint8_t>(2 * 2 * 3, 90), error));
    std::ifstream in(dir / "w.png", std::ios::binary);
    const std::vector<uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    const std::vector<uint8_t> header(whole.begin(), whole.begin() + 33); // signature and IHDR
    auto withChunk = [&](const char* type, uint32_t claimed, size_t actual) {
        std::vector<uint8_t> b = header;
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(claimed >> (24 - 8 * i)));
        b.insert(b.end(), type, type + 4);
        b.resize(b.size() + actual + 4, 0);
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes, warned;
        const char* because;
    } cases[] = {
        {"whole", whole, true, false, ""},
        {"cut before its end chunk", std::vector<uint8_t>(whole.begin(), whole.end() - 12), true, true, "IEND"},
        {"a chunk claiming more than is left", withChunk("sRGB", 16449552, 20), false, false, "past the end"},
        {"no pixels and no end", withChunk("sRGB", 15, 15), false, false, "no image data"},
        {"cut inside a chunk header", std::vector<uint8_t>(whole.begin(), whole.begin() + 37), false, false,
         "inside the header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::render::Picture picture;
        error.clear();
        warning.clear();
        EXPECT_EQ(engine::render::DecodePicture(c.bytes.data(), c.bytes.size(), "p.png", picture, error, warning),
                  c.decodes)
            << error;
        EXPECT_EQ(!warning.empty(), c.warned) << warning;
        if (c.decodes) {
            EXPECT_EQ(picture.width, 2);
            EXPECT_EQ(picture.rgba.size(), 2u * 2 * 4);
        } else {
            EXPECT_NE(error.find("p.png"), std::string::npos) << error;
            EXPECT_NE(error.find(c.because), std::string::npos) << error;
        }
    }
}
