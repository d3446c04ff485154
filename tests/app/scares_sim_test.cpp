// The scares' level through the program: the two scares by the player's spawn share the often
// class's reuse time, so the trace shows one firing, the other refused until that time has passed,
// then firing; the dump shows the manager's wait. Started by the scare that wants the enemy on
// another floor, the trace shows it refused until the enemy is knocked down.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/TestLevel.h"

using namespace game;

namespace {

using json = nlohmann::json;

std::vector<json> SimTrace(const json& actions, const std::string& args) {
    const auto script = std::filesystem::temp_directory_path() /
                        ("horror_scares_script_" + std::to_string(::getpid()) + ".json");
    std::ofstream(script) << json{{"actions", actions}}.dump();
    std::string out;
    FILE* p = popen((std::string(HORROR_BIN) + " sim --scene ScaresTest --trace - --input " +
                     script.string() + " " + args + " 2>/dev/null")
                        .c_str(),
                    "r");
    std::array<char, 4096> buf;
    for (size_t n; p && (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
        out.append(buf.data(), n);
    if (p) pclose(p);
    std::filesystem::remove(script);
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    return lines;
}

} // namespace

TEST(ScaresSim, TheOftenClassHoldsTheSecondScareBackForItsReuseTime) {
    const auto lines =
        SimTrace(json::array({{{"time", 8}, {"console", "dump ScaryObjectManager"}}}), "--seconds 27");
    std::vector<json> fired, refused;
    const json* dump = nullptr;
    for (const json& l : lines) {
        if (l.value("type", "") == "state") dump = &l;
        if (l.value("type", "") != "scare") continue;
        (l["event"] == "fired" ? fired : refused).push_back(l);
    }
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NE(fired[0]["object"], fired[1]["object"]);
    for (const json& f : fired)
        EXPECT_EQ(f["activationType"], "Often");
    // The settings give the often class 20 s.
    EXPECT_NEAR(fired[1]["t"].get<double>() - fired[0]["t"].get<double>(), 20, 1.1);
    ASSERT_FALSE(refused.empty());
    for (const json& r : refused) {
        EXPECT_EQ(r["reason"], "reuse");
        EXPECT_EQ(r["object"], fired[1]["object"]);
        EXPECT_LT(r["t"].get<double>(), fired[1]["t"].get<double>());
    }
    ASSERT_NE(dump, nullptr);
    const json& m = (*dump)["fields"]["ScaryObjectManager"];
    EXPECT_EQ(m["Fired"], 1);
    EXPECT_GT(m["WaitOften"].get<double>(), 10);
    EXPECT_EQ(m["WaitImmediate"], 0);
}

TEST(ScaresSim, TheSameFloorScareIsRefusedUntilTheEnemyIsDown) {
    // The player starts in room 2 within reach of that scare alone.
    test::LevelContent content(test::ScaresLevel().Scene([](json& s) {
        (*test::FindNode(s, "PlayerSpawn_A"))["transform"]["position"] = {14, 0.05, 8};
    }));
    const auto lines = SimTrace(json::array({{{"time", 8}, {"console", "kill enemy"}}}),
                                "--seconds 10 --content " + content.dir.string());
    int refusedBefore = 0, firedAfter = 0, other = 0;
    for (const json& l : lines) {
        if (l.value("type", "") != "scare") continue;
        const bool floor = l["object"] == "scene/GameplayDirector/Scares/EnemyFloor";
        const bool beforeKill = l["t"].get<double>() < 8;
        if (floor && beforeKill && l["event"] == "refused" && l["reason"] == "enemy" &&
            l["condition"] == "floor")
            ++refusedBefore;
        else if (floor && !beforeKill && l["event"] == "fired")
            ++firedAfter;
        else
            ++other;
    }
    EXPECT_GE(refusedBefore, 3) << "tried at every scan while the enemy stands on the player's floor";
    EXPECT_EQ(firedAfter, 1);
    EXPECT_EQ(other, 0);
}
