// The windowed program: it says so when there is no display, and under a virtual display it
// renders fixed frames and writes the last one as a picture.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the real program as a child through the shell and judges it from outside, by exit code,
// printed text and the pixels of the screenshot it writes. Shell starts a command and gathers its
// result, PlayOnVirtualDisplay wraps it for a run on a virtual screen, and Picture loads the saved
// file so that a test can sample colours at fixed screen positions. The tests for an absent
// display need no virtual screen, while the others skip themselves when xvfb-run is not found. A
// test has to check that the run succeeded and the picture loaded before it reads a pixel.
struct Result {
    int code;
    std::string out; // standard output and error together
};

// The command goes through the shell, so callers can put variable settings in front of it. The
// code stays -1 when the pipe cannot be opened or the shell does not exit normally, which no
// expected exit code matches.
Result Shell(const std::string& command) {
    Result r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // Reading to the end before pclose keeps the child from blocking on a full pipe. The buffer
    // has no terminator, so exactly n bytes are appended.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool HaveXvfb() {
    return Shell("command -v xvfb-run").code == 0;
}

// Runs play on a virtual 1280x720 display with Mesa's software renderer. The display libraries
// keep a few allocations to the end of the process, so leak reports are off for the child.
Result PlayOnVirtualDisplay(const std::string& args) {
    // The settings stand before xvfb-run, so the program inherits them through it. Dropping
    // SDL_VIDEODRIVER keeps a driver chosen in the caller's environment from replacing the virtual
    // screen, and -a picks a free display number, so runs side by side do not collide.
    return Shell("env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "
                 "\"-screen 0 1280x720x24\" " +
                 std::string(HORROR_BIN) + " play " + args);
}

struct Picture {
    SDL_Surface* surface = nullptr;
    explicit Picture(const std::filesystem::path& file) {
        if (SDL_Surface* s = IMG_Load(file.string().c_str())) {
            // Whatever layout the file had, the pixels become three bytes in the order red, green,
            // blue, which At relies on. If loading fails, surface stays null.
            surface = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Picture() {
        if (surface) SDL_FreeSurface(surface);
    }
    std::array<int, 3> At(int x, int y) const {
        // Rows are stepped by pitch because a surface may pad them. With a pitch of 3840, pixel
        // (640, 360) starts at byte 360 * 3840 + 640 * 3 = 1384320. The surface must be loaded and
        // the position inside it, as neither is checked here.
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 3;
        return {p[0], p[1], p[2]};
    }
};

// Only builds a path and creates nothing. The process id keeps test processes running at once
// apart, but the same name within one process gives the same path.
std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
}

} // namespace

TEST(Play, WithoutADisplayItSaysSoAndSuggestsTheHeadlessRun) {
    const Result r =
        Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(HORROR_BIN) + " play --scene RenderTest");
    EXPECT_EQ(r.code, 4) << r.out;
    EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("horror sim"), std::string::npos) << r.out;
    // Standard error is merged into the output, so one line on either stream is all that passes.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
}

TEST(Play, ADisplayThatDoesNotAnswerIsNoDisplay) {
    // A display number no server listens on, so SDL would fall back to drawing nowhere.
    int n = 4242;
    // An X server listens on a socket named after its display number, so a number without a socket
    // file has no local server.
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
        ++n;
    const std::string display = ":" + std::to_string(n);
    const Result r = Shell("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" + display +
                           " ASAN_OPTIONS=detect_leaks=0 " + std::string(HORROR_BIN) +
                           " play --scene RenderTest --frames 1");
    // The exit code is the same as with no display set at all; only the message tells the two
    // cases apart.
    EXPECT_EQ(r.code, 4) << r.out;
    EXPECT_NE(r.out.find("cannot open a window"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("horror sim"), std::string::npos) << r.out;
}

TEST(Play, AScreenshotOfTheTestRoomShowsTheLitBoxOnADarkBackground) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (script/bootstrap installs it)";
    const auto file = TempFile("room.png");
    const Result r = PlayOnVirtualDisplay("--scene RenderTest --frames 5 --screenshot " + file.string());
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture shot(file);
    ASSERT_TRUE(shot.surface) << "no picture at " << file;
    // The picture has the size of the virtual screen, so positions below are screen pixels and
    // (640, 360) is the centre.
    EXPECT_EQ(shot.surface->w, 1280);
    EXPECT_EQ(shot.surface->h, 720);
    // The red box on its pedestal straight ahead, lit from the lamp above the player.
    const auto box = shot.At(640, 360);
    EXPECT_GT(box[0], 150) << "red";
    EXPECT_LT(box[1], 60);
    EXPECT_LT(box[2], 60);
    // Above the walls nothing is lit: the camera's black background.
    const auto sky = shot.At(640, 8);
    EXPECT_LT(sky[0] + sky[1] + sky[2], 30);
    std::filesystem::remove(file);
}

TEST(Play, AMissingTextureIsNamedOnceAndDrawnMagenta) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (script/bootstrap installs it)";
    const auto file = TempFile("magenta.png");
    const Result r =
        PlayOnVirtualDisplay("--content " HORROR_FIXTURES_DIR "/render --scene MissingTextureTest "
                             "--frames 3 --screenshot " +
                             file.string());
    ASSERT_EQ(r.code, 0) << r.out;
    int warnings = 0;
    std::istringstream lines(r.out);
    // Each line that names the texture adds one, so a warning repeated on each of the three frames
    // would give 3.
    for (std::string line; std::getline(lines, line);)
        warnings += line.find("Textures/missing.png") != std::string::npos;
    EXPECT_EQ(warnings, 1) << r.out;
    const Picture shot(file);
    ASSERT_TRUE(shot.surface);
    const auto centre = shot.At(640, 360);
    // Magenta is strong red and blue with hardly any green.
    EXPECT_GT(centre[0], 150);
    EXPECT_LT(centre[1], 40);
    EXPECT_GT(centre[2], 150);
    std::filesystem::remove(file);
}

TEST(Play, ADamagedModelEndsTheRunWithExitThreeNamingTheFileAndTheLine) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (script/bootstrap installs it)";
    namespace fs = std::filesystem;
    const fs::path dir = TempFile("damaged_models");
    // Clears what an earlier process with the same id may have left, since the copy below fails on
    // files that already exist. Working on a copy leaves the real content untouched when the table
    // is replaced.
    fs::remove_all(dir);
    fs::copy(HORROR_CONTENT_DIR, dir, fs::copy_options::recursive);
    fs::remove(dir / "Models/table.glb"); // a .glb of the name is read before the .obj
    const auto shot = TempFile("damaged_model.png");
    struct Case {
        const char* fixture; // under fixtures/models/, put as the test room's table
        const char* says;
    };
    for (const Case& c :
         {Case{"obj-texcoord-index-unchecked.obj", ": line 4: a face refers to texture coordinate 1"},
          Case{"obj-normal-index-unchecked.obj", ": line 5: a face refers to normal 7"}}) {
        const fs::path table = dir / "Models/table.obj";
        // Overwriting is needed at the latest on the second pass, when the first fixture already
        // lies there.
        fs::copy_file(fs::path(HORROR_FIXTURES_DIR) / "models" / c.fixture, table,
                      fs::copy_options::overwrite_existing);
        const Result r = PlayOnVirtualDisplay("--content " + dir.string() +
                                              " --scene RenderTest --frames 5 --screenshot " + shot.string());
        EXPECT_EQ(r.code, 3) << c.fixture << ": " << r.out;
        // The message must start with the full path of the replaced model, followed directly by
        // the line and the reason.
        EXPECT_NE(r.out.find(table.string() + c.says), std::string::npos) << c.fixture << ": " << r.out;
    }
    fs::remove_all(dir);
    fs::remove(shot);
}

TEST(Play, WithoutASceneItOpensTheStartSceneOfTheController) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (script/bootstrap installs it)";
    const auto file = TempFile("start.png");
    struct Case {
        const char* args;
        const char* scene;
    };
    // The space closing each scene name makes the whole name match, not just its beginning. The
    // one closing the arguments separates them from --frames.
    for (const Case& c :
         {Case{"", "Playing StartScreen "}, Case{"--controller gamepad ", "Playing NintendoStartScene "}}) {
        const Result r =
            PlayOnVirtualDisplay(std::string(c.args) + "--frames 2 --screenshot " + file.string());
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find(c.scene), std::string::npos) << r.out;
    }
    std::filesystem::remove(file);
}

TEST(Play, TheKoreanStartScreenIsDrawnInHangulAndWithoutFontsAsNamedMagentaBoxes) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (script/bootstrap installs it)";
    const auto file = TempFile("korean.png");
    const auto config = TempFile("no_fonts.conf");
    // A configuration that lists no font folders leaves fontconfig nothing to find, whatever fonts
    // the machine has.
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    struct Case {
        std::string env;
        bool magenta;
    };
    for (const Case& c : {Case{"", false}, Case{"FONTCONFIG_FILE=" + config.string() + " ", true}}) {
        // The command is spelled out here because the font setting must come before the program,
        // while PlayOnVirtualDisplay only takes arguments that follow play.
        const Result r = Shell(c.env + "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 "
                               "xvfb-run -a -s \"-screen 0 1280x720x24\" " + std::string(HORROR_BIN) +
                               " play --scene StartScreen --language ko --frames 5 --screenshot " + file.string());
        ASSERT_EQ(r.code, 0) << r.out;
        const std::string warning = "no font for the language 'ko' (looked for 'sans-serif:lang=ko')";
        size_t warnings = 0;
        // Searching again from one past each hit counts all occurrences, so a warning repeated per
        // frame or per letter would show.
        for (size_t at = r.out.find(warning); at != std::string::npos; at = r.out.find(warning, at + 1))
            ++warnings;
        EXPECT_EQ(warnings, c.magenta ? 1u : 0u) << r.out;
        const Picture shot(file);
        ASSERT_TRUE(shot.surface);
        int magenta = 0, light = 0; // in the title's band
        // The band is 680 by 60, or 40800 pixels, so the 1000 asked for below is about 2.5 percent
        // of it. Green under 60 or over 200 keeps a pixel from counting as both colours.
        for (int y = 80; y < 140; ++y)
            for (int x = 300; x < 980; ++x) {
                const auto p = shot.At(x, y);
                magenta += p[0] > 200 && p[1] < 60 && p[2] > 200;
                light += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        if (c.magenta) {
            EXPECT_GT(magenta, 1000) << "boxes where the letters go";
            EXPECT_EQ(light, 0);
        } else {
            EXPECT_EQ(magenta, 0);
            EXPECT_GT(light, 500) << "white letters";
        }
    }
    std::filesystem::remove(file);
    std::filesystem::remove(config);
}

TEST(Play, EachLaunchIsANewHouseUnlessASeedIsGivenAndSaysWhichSeedItTook) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (script/bootstrap installs it)";
    auto seedOf = [](const std::string& args) {
        const Result r = PlayOnVirtualDisplay("--scene RenderTest --frames 2 " + args);
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // lambda returns a string.
        EXPECT_EQ(r.code, 0) << r.out;
        const size_t at = r.out.find("with seed ");
        return at == std::string::npos ? std::string("none")
                                       : r.out.substr(at + 10, r.out.find(' ', at + 10) - at - 10);
    };
    const std::string first = seedOf(""), second = seedOf("");
    // Without this, one run that names its seed and one that does not would still pass as
    // different.
    EXPECT_NE(first, "none");
    EXPECT_NE(first, second);
    EXPECT_EQ(seedOf("--seed 7"), "7");
}

TEST(Play, SkinnedFiguresWalkOnTheGpu) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (script/bootstrap installs it)";
    // The same room a third of a stride apart: the walking figure's legs are elsewhere.
    const auto early = TempFile("walk_early.png"), late = TempFile("walk_late.png");
    for (const auto& [file, frames] : {std::pair{early, 10}, std::pair{late, 30}}) {
        const Result r = PlayOnVirtualDisplay("--scene SkinTest --frames " + std::to_string(frames) +
                                              " --screenshot " + file.string());
        ASSERT_EQ(r.code, 0) << r.out;
    }
    const Picture a(early), b(late);
    ASSERT_TRUE(a.surface && b.surface);
    // Its coat, olive in the lamp's light, straight ahead.
    const auto coat = a.At(640, 390);
    // Olive has clearly more green than blue, which grey or black would not show.
    EXPECT_GT(coat[1], coat[2] + 20) << int(coat[0]) << " " << int(coat[1]) << " " << int(coat[2]);
    int moved = 0;
    // Every second pixel of the leg area is compared, 65 rows of 50, or 3250 samples. A sample
    // counts as moved when its red and green changes add up to more than 40: from (90, 80) to (60,
    // 65) is 30 + 15 = 45 and counts. Small differences in shading stay below that.
    for (int y = 470; y < 600; y += 2)
        for (int x = 590; x < 690; x += 2) {
            const auto p = a.At(x, y), q = b.At(x, y);
            moved += std::abs(int(p[0]) - int(q[0])) + std::abs(int(p[1]) - int(q[1])) > 40;
        }
    EXPECT_GT(moved, 100) << "the legs did not move between the two pictures";
    std::filesystem::remove(early);
    std::filesystem::remove(late);
}
