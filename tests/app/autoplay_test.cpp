// The bot through the program: its rounds replay byte for byte from the script it records, a
// level that cannot be won is a soft-lock that fails the run, the House is won, and the round map
// is written.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/HorrorProcess.h"
#include "engine/render/ImageFile.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using Result = horror_test::ProcessResult;

Result Horror(const std::string& args) {
    return horror_test::RunHorror(args);
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct TempDir {
    fs::path path;
    TempDir() {
        static int n = 0;
        path = fs::temp_directory_path() /
               ("horror_bot_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// The real content with the bot's level changed.
struct Content : TempDir {
    explicit Content(const std::function<void(json&)>& change) {
        const fs::path real = HORROR_CONTENT_DIR;
        for (const auto& e : fs::directory_iterator(real))
            if (e.path().filename() != "Scenes")
                fs::create_directory_symlink(e.path(), path / e.path().filename());
        fs::create_directories(path / "Scenes");
        for (const auto& e : fs::directory_iterator(real / "Scenes"))
            if (e.path().filename() != "BotRound.json")
                fs::create_symlink(e.path(), path / "Scenes" / e.path().filename());
        json level = json::parse(std::ifstream(real / "Scenes/BotRound.json"));
        change(level);
        std::ofstream(path / "Scenes/BotRound.json") << level.dump();
    }
};

void RemoveNamed(json& node, const std::string& name) {
    if (!node.contains("children")) return;
    json& children = node["children"];
    for (auto it = children.begin(); it != children.end();)
        it = (*it).value("name", "") == name ? children.erase(it) : std::next(it);
    for (json& c : children)
        RemoveNamed(c, name);
}

TEST(Autoplay, ARoundReplaysByteForByteFromTheRecordedInput) {
    for (const char* controller : {"touch", "gamepad"}) {
        SCOPED_TRACE(controller);
        TempDir dir;
        const Result played = Horror(
            std::string("autoplay --scene BotRound --seed 6 --rounds 2 --difficulty normal --controller ") +
            controller + " --trace " + dir.path.string());
        ASSERT_EQ(played.code, 0) << played.out << played.err;
        // The second round of the run: nothing the first left behind in the process changes it.
        EXPECT_NE(played.out.find("seed 7  result success  attempts 1"), std::string::npos) << played.out;
        const std::string stem = std::string("normal-normal-") + controller + "-7";
        std::string replay = Read(dir.path / (stem + ".replay"));
        ASSERT_EQ(replay.rfind("horror sim ", 0), 0u) << replay;
        replay = replay.substr(std::string("horror ").size());
        replay.pop_back(); // the line's end
        const fs::path again = dir.path / "again.trace";
        const Result sim = Horror(replay + " --trace " + again.string());
        ASSERT_EQ(sim.code, 0) << sim.err;
        const std::string want = Read(dir.path / (stem + ".trace"));
        EXPECT_GT(want.size(), 1000u);
        EXPECT_EQ(Read(again), want);
        EXPECT_NE(want.find("\"type\":\"ui\",\"event\":\"opened\",\"view\":\"GameFinishedView\""),
                  std::string::npos);
    }
}

TEST(Autoplay, WinsTheHouseThroughItsChainOfKeysOnEitherController) {
    // Seed 1 hangs a padlock on the cellar and the study, puts keys in closed drawers and
    // cupboards on all three floors and the front door key in the dungeon's cells.
    for (const char* controller : {"touch", "gamepad"}) {
        SCOPED_TRACE(controller);
        const Result r = Horror(
            std::string("autoplay --scene House --difficulty practice --seed 1 --controller ") + controller);
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("seed 1  result success  attempts 1"), std::string::npos) << r.out;
    }
}

TEST(Autoplay, RunsFromAChasingEnemyToAHidingPlaceFartherOff) {
    // Seed 14 in the dark: the enemy comes out of the library after the bot in the living room,
    // where nothing is close to hide in; the bot gets to the hall's wardrobe first instead of
    // walking on into it.
    TempDir dir;
    const Result r =
        Horror("autoplay --scene House --mode dark --difficulty easy --seed 14 --trace " + dir.path.string());
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("seed 14  result success"), std::string::npos) << r.out;
    const std::string trace = Read(dir.path / "dark-easy-touch-14.trace");
    const size_t hidden = trace.find("\"id\":\"hidingPlace.enter\"");
    ASSERT_NE(hidden, std::string::npos);
    EXPECT_LT(hidden, trace.find("\"id\":\"player.paralyzed\"")) << "caught before it ever hid";
}

TEST(Autoplay, ALevelThatCannotBeWonIsASoftLockNamingTheSeed) {
    // No key: the door to the exit stays locked and the bot runs out of things to do.
    Content content([](json& level) {
        RemoveNamed(level["objects"][0], "Key_Kitchen");
        RemoveNamed(level["objects"][0], "ItemSpawn_Key");
    });
    const Result r =
        Horror("autoplay --scene BotRound --seed 11 --rounds 2 --jobs 2 --content " + content.path.string());
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("seed 11  result soft-lock"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("seed 11 soft-locked"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"type\":"), std::string::npos) << "the trace's last lines are shown";
    EXPECT_NE(r.out.find("| normal | easy | touch | 2 | 0 | 0 | 2 |"), std::string::npos) << r.out;
    // Two jobs, and still the rounds in order.
    ASSERT_NE(r.out.find("round 2 "), std::string::npos) << r.out;
    EXPECT_LT(r.out.find("round 1 "), r.out.find("round 2 ")) << r.out;
}

TEST(Autoplay, RefusesBadOptions) {
    for (const char* args :
         {"--mode bright", "--difficulty insane", "--rounds 0", "--jobs x", "--controller pad"}) {
        SCOPED_TRACE(args);
        const Result r = Horror(std::string("autoplay ") + args);
        EXPECT_EQ(r.code, 2);
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(Autoplay, WritesAMapOfTheRoundPerFloorThatItsReplayDrawsAlike) {
    TempDir dir;
    const Result r = Horror("autoplay --scene BotRound --seed 3 --map " + dir.path.string() + " --trace " +
                            dir.path.string());
    ASSERT_EQ(r.code, 0) << r.err;
    const fs::path png = dir.path / "normal-easy-touch-3-floor1.png";
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::string error;
    ASSERT_TRUE(engine::render::ReadPng(png, width, height, rgb, error)) << error;
    EXPECT_GT(width, 500);
    EXPECT_GT(height, 500);
    std::string replay = Read(dir.path / "normal-easy-touch-3.replay");
    replay = replay.substr(std::string("horror ").size());
    replay.pop_back();
    const fs::path again = dir.path / "again";
    const Result sim = Horror(replay + " --map " + again.string());
    ASSERT_EQ(sim.code, 0) << sim.err;
    int w2 = 0, h2 = 0;
    std::vector<uint8_t> rgb2;
    ASSERT_TRUE(engine::render::ReadPng(again / "seed-3-floor1.png", w2, h2, rgb2, error)) << error;
    EXPECT_EQ(w2, width);
    EXPECT_EQ(h2, height);
    // The caption differs; the plan and the paths below it do not.
    const size_t captionBytes = static_cast<size_t>(width) * 3 * 40;
    EXPECT_TRUE(std::equal(rgb.begin() + static_cast<long>(captionBytes), rgb.end(),
                           rgb2.begin() + static_cast<long>(captionBytes)));
}

} // namespace
