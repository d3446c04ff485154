#pragma once
// Writing a whole file with every step checked, so a full disk or a folder that cannot be written
// is a reason the caller can print rather than an empty file left behind.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Writes size bytes to file (replacing it); false with "FILE: the system's reason" in error.
bool WriteWholeFile(const std::filesystem::path& file, const void* data, size_t size, std::string& error);

// Writes to a temporary file beside file and renames it over file once it is on disk, so a
// crash or a full disk leaves the old file whole; false with "FILE: the system's reason".
bool ReplaceWholeFile(const std::filesystem::path& file, const void* data, size_t size, std::string& error);

} // namespace engine
