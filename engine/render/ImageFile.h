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

} // namespace engine::render
