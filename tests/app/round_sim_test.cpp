// A whole round through the program: won by the console, lost by five deaths, repeated with the
// same state hashes, and refused when its level lacks a manager.
#include <gtest/gtest.h>

#include <fstream>

#include "app/HorrorProcess.h"
#include "game/round/TrapsManager.h"
#include "support/TestLevel.h"

using namespace game;

namespace {

using test::json;

using Result = horror_test::ProcessResult;

Result Horror(const std::string& args) {
    return horror_test::RunHorror(args);
}

// Holds the input script on disk for one test. The object must outlive the run that reads it,
// because its destructor deletes the file.
struct Script {
    std::filesystem::path file;
    explicit Script(const json& actions) {
        // The counter keeps scripts of one process apart, and the process id keeps test processes
        // running at the same time apart.
        static int n = 0;
        file = std::filesystem::temp_directory_path() /
               ("horror_round_script_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".json");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the program is started.
        std::ofstream(file) << json{{"actions", actions}}.dump();
    }
    ~Script() { std::filesystem::remove(file); }
};

// Reads one JSON value per line. A line that is not JSON, even an empty one, makes parse throw and
// fails the test.
std::vector<json> Trace(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(json::parse(line));
    return out;
}

// Counts the lines of one type whose key holds v. The type is compared first, so the key is not
// read in lines of other types, where it could hold something that is not a string.
int CountOf(const std::vector<json>& lines, const std::string& type, const std::string& key,
            const std::string& v) {
    int n = 0;
    for (const json& l : lines)
        n += l.value("type", "") == type && l.value(key, "") == v;
    return n;
}

// The order matters: the door is tried at 4.1 without the key and refused, the key is taken at
// 4.2, and the same command then opens the door at 4.3, before the exit at 4.4.
const json kWin = json::array({
    {{"time", 3.7}, {"joystick", {0, 1}}},
    {{"time", 4.0}, {"joystick", "release"}},
    {{"time", 4.1}, {"console", "use Door_Kitchen"}},
    {{"time", 4.2}, {"console", "take Key_Kitchen"}},
    {{"time", 4.3}, {"console", "use Door_Kitchen"}},
    {{"time", 4.4}, {"console", "use Exit"}},
});

} // namespace

TEST(RoundSim, TheKeyOpensTheDoorAndTheExitWinsTheRound) {
    Script script(kWin);
    const Result r = Horror("sim --scene RoundTest --seconds 12 --trace - --input " + script.file.string());
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<json> lines = Trace(r.out);
    EXPECT_EQ(CountOf(lines, "message", "id", "player.spawned"), 1);
    EXPECT_EQ(CountOf(lines, "message", "sender", "scene/GameplayDirector/Exit"), 1);
    int refused = 0;
    for (const json& l : lines)
        refused += l.value("type", "") == "console" && !l.value("ok", true);
    EXPECT_EQ(refused, 1) << "the locked door, before the key";
    EXPECT_EQ(CountOf(lines, "scene", "name", "StartScreen"), 2)
        << "loaded and started after the success view";
    EXPECT_EQ(CountOf(lines, "message", "id", "player.died"), 0);
}

TEST(RoundSim, FiveDeathsFailTheRound) {
    json actions = json::array();
    // The deaths come at 4, 11, 18, 25 and 32 s. Seven seconds leave room for a respawn in
    // between, and a run of 45 s leaves 13 s after the last one.
    for (int i = 0; i < 5; ++i)
        actions.push_back({{"time", 4.0 + 7.0 * i}, {"console", "damage player 100"}});
    Script script(actions);
    const Result r = Horror("sim --scene RoundTest --seconds 45 --trace - --input " + script.file.string());
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<json> lines = Trace(r.out);
    EXPECT_EQ(CountOf(lines, "message", "id", "player.died"), 5);
    EXPECT_EQ(CountOf(lines, "log", "text", "die"), 5);
    // One fewer than the deaths: the fifth ends the round instead of bringing the player back.
    EXPECT_EQ(CountOf(lines, "message", "id", "player.respawned"), 4);
    EXPECT_EQ(CountOf(lines, "scene", "name", "StartScreen"), 2);
}

TEST(RoundSim, TwoRunsWithOneSeedHashTheSameStates) {
    Script script(kWin);
    const std::string args =
        "sim --scene RoundTest --seconds 8 --hash-every 25 --trace - --input " + script.file.string();
    const Result a = Horror(args), b = Horror(args);
    ASSERT_EQ(a.code, 0) << a.err;
    std::vector<std::string> hashesA, hashesB;
    for (const json& l : Trace(a.out))
        if (l["type"] == "hash") hashesA.push_back(l.dump());
    for (const json& l : Trace(b.out))
        if (l["type"] == "hash") hashesB.push_back(l.dump());
    // Eight seconds at the default 50 frames a second are 400 frames, and 400 / 25 gives 16
    // hashes.
    EXPECT_EQ(hashesA.size(), 16u);
    EXPECT_EQ(hashesA, hashesB);
    EXPECT_NE(hashesA.front(), hashesA.back()) << "the state moves on";
    EXPECT_EQ(Horror("sim --scene RoundTest --frames 1 --hash-every 0").code, 2);
}

TEST(RoundSim, ALevelWithoutATrapsManagerStopsWithAMessage) {
    test::LevelContent content(
        test::RoundLevel().Scene([](json& s) { test::RemoveNode(s, "TrapsManager"); }));
    const Result r = Horror("sim --scene RoundTest --frames 10 --content " + content.dir.string());
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("no TrapsManager under the director"), std::string::npos) << r.err;
}
