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
