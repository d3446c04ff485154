#include "engine/platform/FileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

bool WriteWholeFile(const std::filesystem::path& file, const void* data, size_t size, std::string& error) {
    auto fail = [&](const char* what) {
        error = file.string() + ": " + what + " (" + std::strerror(errno) + ")";
        return false;
    };
    errno = 0;
    FILE* f = std::fopen(file.string().c_str(), "wb");
    if (!f) return fail("cannot be opened for writing");
    // A full disk may take the bytes into the buffer and refuse them only at the flush or the close.
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    const bool flushed = written && std::fflush(f) == 0;
    const int why = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed) {
        errno = why;
        return fail("cannot be written");
    }
    if (!closed) return fail("cannot be written");
    return true;
}

} // namespace engine
