// Files the program writes that cannot be written: a full disk (/dev/full stands in for one, as
// root too) or a folder that is a regular file. Each run fails with the path and the system's
// reason instead of exiting 0 with an empty file or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Result {
    int code = -1;
    std::string out; // standard output and error together
};

Result Shell(const std::string& command) {
    Result r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
        r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool HaveXvfb() {
    return Shell("command -v xvfb-run").code == 0;
}

struct Place {
    fs::path root;
    Place() {
        root = fs::temp_directory_path() / ("horror_writes_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "full");
        std::ofstream(root / "file") << "a file, not a folder";
        // Every name the runs below write in full/ leads to the device that is always full.
        for (const char* name :
             {"seed-1-floor1.png", "normal-easy-touch-1.trace", "normal-easy-touch-1-floor1.png"})
            fs::create_symlink("/dev/full", root / "full" / name);
        // Two copies of the content for bake-nav: one whose Nav is a file, one whose mesh is full.
        for (const char* copy : {"navfile", "navfull"}) {
            const fs::path dir = root / copy;
            fs::create_directories(dir);
            for (const auto& e : fs::directory_iterator(HORROR_CONTENT_DIR))
                if (e.path().filename() != "Nav")
                    fs::create_directory_symlink(e.path(), dir / e.path().filename());
        }
        std::ofstream(root / "navfile/Nav") << "a file, not a folder";
        fs::create_directories(root / "navfull/Nav");
        fs::copy_file(fs::path(HORROR_CONTENT_DIR) / "Nav/House.nav", root / "navfull/Nav/House.nav");
    }
    ~Place() { fs::remove_all(root); }
};

} // namespace

TEST(WriteFailure, EachRunSaysWhatWasNotWrittenAndWhyAndFails) {
    const Place place;
    const std::string root = place.root.string();
    const std::string bin = HORROR_BIN;
    // A virtual display with the software renderer; leak reports are off for the display libraries.
    // The program's own exit code is echoed, as xvfb-run's cleanup can fail beside parallel runs.
    auto onDisplay = [&](const std::string& args) {
        return "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "
               "\"-screen 0 640x360x24\" sh -c '" +
               bin + " play --scene RenderTest --size 320x180 " + args + "; echo horror-exit=$?'";
    };
    struct Case {
        std::string command;
        bool needsDisplay;
        int code;
        std::string names; // the path the message names
        std::string why;
    };
    const Case cases[] = {
        {onDisplay("--frames 1 --screenshot /dev/full"), true, 1, "/dev/full", "No space left on device"},
        {onDisplay("--frames 1 --screenshot " + root + "/file/x.png"), true, 1, root + "/file/x.png",
         "Not a directory"},
        {bin + " sim --scene House --frames 3 --seed 1 --map " + root + "/full", false, 1,
         root + "/full/seed-1-floor1.png", "No space left on device"},
        {bin + " sim --scene House --frames 3 --map " + root + "/file/maps", false, 1, root + "/file/maps",
         "Not a directory"},
        {bin + " autoplay --scene BotRound --seed 1 --trace " + root + "/full", false, 1,
         root + "/full/normal-easy-touch-1.trace", "No space left on device"},
        {bin + " autoplay --scene BotRound --seed 1 --trace " + root + "/file/traces", false, 1,
         root + "/file/traces", "Not a directory"},
        {bin + " autoplay --scene BotRound --seed 1 --map " + root + "/full", false, 1,
         root + "/full/normal-easy-touch-1-floor1.png", "No space left on device"},
        {bin + " bake-nav --scene House --content " + root + "/navfile", false, 1, root + "/navfile/Nav",
         "Not a directory"},
        // A file size limit stands in for a full disk: the write fails part way through.
        {"sh -c 'trap \"\" XFSZ; ulimit -f 16; exec " + bin + " bake-nav --scene House --content " + root +
             "/navfull'",
         false, 1, root + "/navfull/Nav/House.nav", "File too large"},
        // No frame drawn, no picture: refused before anything runs, so no display is needed.
        {bin + " play --scene RenderTest --frames 0 --screenshot " + root + "/none.png", false, 2,
         "--screenshot needs", "--frames of at least 1"},
    };
    const bool xvfb = HaveXvfb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        if (c.needsDisplay && !xvfb) continue; // xvfb-run is not installed (script/bootstrap installs it)
        const Result r = Shell(c.command);
        const size_t echoed = r.out.rfind("horror-exit=");
        const int code =
            c.needsDisplay && echoed != std::string::npos ? std::atoi(r.out.c_str() + echoed + 12) : r.code;
        EXPECT_EQ(code, c.code) << r.out;
        EXPECT_NE(r.out.find(c.names), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.why), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(place.root / "none.png"));
    // The mesh that could not be written left the old one whole, and no temporary file behind.
    std::ifstream before(fs::path(HORROR_CONTENT_DIR) / "Nav/House.nav", std::ios::binary),
        after(place.root / "navfull/Nav/House.nav", std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(before), {}, std::istreambuf_iterator<char>(after), {}));
    EXPECT_EQ(std::distance(fs::directory_iterator(place.root / "navfull/Nav"), fs::directory_iterator()), 1);
}
