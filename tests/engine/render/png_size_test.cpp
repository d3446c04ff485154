// A PNG header may claim any size; the claim is refused before the decoder allocates for it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine/render/ImageFile.h"

namespace fs = std::filesystem;
using engine::render::PngSizeProblem;

namespace {
void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (24 - 8 * i));
}
} // namespace

TEST(PngSize, AHeaderClaimingTooLargeAPictureIsRefusedBeforeDecoding) {
    const fs::path dir = fs::temp_directory_path() / ("horror_pngsize_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path one = dir / "one.png";
    std::string error;
    ASSERT_TRUE(engine::render::WritePng(one, 1, 1, {10, 20, 30}, error)) << error;
    std::ifstream in(one, std::ios::binary);
    const std::vector<uint8_t> real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(real.size(), 24u);

    const struct {
        const char* name;
        uint32_t width, height;
        size_t keep; // bytes kept; 0 for all
        bool refused;
    } cases[] = {
        {"1x1", 1, 1, 0, false},
        {"8192x8192", 8192, 8192, 0, false},
        {"8193x1", 8193, 1, 0, true},
        {"1x8193", 1, 8193, 0, true},
        {"100000x100000", 100000, 100000, 0, true},
        {"0x1", 0, 1, 0, true},
        {"cut in the header", 1, 1, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = real; // the CRC is left stale: the check must not need the decoder
        PutBigEndian(bytes, 16, c.width);
        PutBigEndian(bytes, 20, c.height);
        if (c.keep) bytes.resize(c.keep);
        const std::string problem = PngSizeProblem(bytes.data(), bytes.size(), "pic.png");
        EXPECT_EQ(!problem.empty(), c.refused) << problem;
        if (c.refused) EXPECT_EQ(problem.rfind("pic.png: ", 0), 0u) << problem;
        if (c.refused && !c.keep)
            EXPECT_NE(problem.find(std::to_string(c.width) + "x" + std::to_string(c.height)), std::string::npos)
                << problem;
    }

    // The file reader refuses the bomb by name and never hands it to the decoder.
    std::vector<uint8_t> bomb = real;
    PutBigEndian(bomb, 16, 100000);
    PutBigEndian(bomb, 20, 100000);
    const fs::path bombFile = dir / "bomb.png";
    { std::ofstream(bombFile, std::ios::binary).write(reinterpret_cast<const char*>(bomb.data()), bomb.size()); }
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    EXPECT_FALSE(engine::render::ReadPng(bombFile, w, h, rgb, error));
    EXPECT_NE(error.find(bombFile.string()), std::string::npos) << error;
    EXPECT_NE(error.find("100000x100000"), std::string::npos) << error;
    EXPECT_EQ(PngSizeProblem(bombFile), error);
    EXPECT_EQ(PngSizeProblem(dir / "missing.png"), ""); // the decoder names a missing file itself
    ASSERT_TRUE(engine::render::ReadPng(one, w, h, rgb, error)) << error;
    EXPECT_EQ(w, 1);
    fs::remove_all(dir);
}
