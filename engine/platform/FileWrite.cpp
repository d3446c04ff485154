#include "engine/platform/FileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool ReplaceWholeFile(const std::filesystem::path& file, const void* bytes, size_t size, std::string& error) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    auto fail = [&](const std::string& what) {
        error = file.string() + ": " + what + " (" + std::strerror(errno) + ")";
        return false;
    };
    // A name of its own: a writer that ignores the caller's lock cannot write into this file.
    std::string temp = file.string() + ".tmp.XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot write a temporary file beside it");
    ::fchmod(fd, 0644);
    const char* data = static_cast<const char*>(bytes);
    size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            const int why = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = why;
            return fail("cannot write " + temp);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the file, or a crash could leave an
    // empty file under the real name.
    const bool synced = ::fsync(fd) == 0;
    const int why = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        if (!synced) errno = why;
        const int reason = errno;
        ::unlink(temp.c_str());
        errno = reason;
        return fail("cannot flush " + temp);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int reason = errno;
        ::unlink(temp.c_str());
        errno = reason;
        return fail("cannot be replaced");
    }
    // Make the rename itself durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace engine
