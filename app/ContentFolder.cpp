/*
 * Settles the content folder by trying the installed place first and the source tree second,
 * taking the first that holds a Scenes folder.
 */
#include "ContentFolder.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

bool HasContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "Scenes", ec);
}

} // namespace

fs::path InstalledDataDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    // Drops the program's name and then its folder: /usr/bin/horror leads to /usr/share/horror.
    return exe.parent_path().parent_path() / "share" / "horror";
}

bool FindContent(fs::path& dir, std::string& error) {
    const fs::path installed = InstalledDataDir() / "content";
    const fs::path source = HORROR_CONTENT_DIR;
    for (const fs::path& candidate : {installed, source}) {
        if (!candidate.empty() && HasContent(candidate)) {
            dir = candidate;
            return true;
        }
    }
    error = "no content found: looked in " + installed.string() + " (beside the program) and " +
            source.string() + " (the source tree it was built from); --content DIR names another";
    return false;
}
