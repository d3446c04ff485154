#pragma once
// PNG files of plain RGB pictures, for pictures made without a window (round maps, tools).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::render {

// Rows top to bottom, three bytes a pixel. False with the reason in error.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);
bool ReadPng(const std::filesystem::path& file, int& width, int& height, std::vector<uint8_t>& rgb,
             std::string& error);

// Why a PNG file ends badly: "<file>: ..." when its chunks stop before the closing IEND chunk
// (the picture decodes, but the file was cut short); empty for a whole file or one that is no PNG.
std::string PngTrailerProblem(const std::filesystem::path& file);
std::string PngTrailerProblem(const uint8_t* bytes, size_t size, const std::string& name);

// The largest side of a picture we decode: a header may claim any size, and the decoder
// allocates what it claims before reading a pixel.
inline constexpr uint32_t kMaxPictureSide = 8192;
// Why a PNG must not be decoded: "<name>: ..." when its bytes do not begin with the signature and
// an IHDR chunk, or the header claims a side of 0 or more than kMaxPictureSide; empty when fine.
std::string PngSizeProblem(const uint8_t* bytes, size_t size, const std::string& name);
// The same for a file; empty for one that cannot be opened (the decoder names that itself).
std::string PngSizeProblem(const std::filesystem::path& file);

// A picture as the renderer uploads it: four bytes a pixel, rows bottom up as GL has them.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
// Decodes a picture file's bytes (PNG, or any format the image library reads) after checking
// the size its header claims; false with the reason, naming name. warning is set, and the
// picture still decoded, for a PNG cut short after its pixels.
bool DecodePicture(const uint8_t* bytes, size_t size, const std::string& name, Picture& out, std::string& error,
                   std::string& warning);

} // namespace engine::render
