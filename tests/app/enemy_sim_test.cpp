// The enemy level through the program: the trace shows the patrol in the dumped state, the
// knock-down with the difficulty's time and the reanimation one second before the enemy rises.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

// Runs the enemy level with the given actions and returns its trace, one JSON value per line. The
// script file carries the process id so that test processes running side by side do not share it.
// If the program cannot be started the result is empty; a line that is not JSON throws and fails
// the test.
std::vector<json> SimTrace(const json& actions, const std::string& args) {
    const auto script = std::filesystem::temp_directory_path() /
                        ("horror_enemy_script_" + std::to_string(::getpid()) + ".json");
    std::ofstream(script) << json{{"actions", actions}}.dump();
    std::string out;
    FILE* p = popen((std::string(HORROR_BIN) + " sim --scene EnemyTest --trace - --input " + script.string() +
                     " " + args + " 2>/dev/null")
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

// Gives the first match or null. The pointer leads into lines, which must stay alive and unchanged
// while it is used.
const json* Message(const std::vector<json>& lines, const std::string& id) {
    for (const json& l : lines)
        if (l.value("type", "") == "message" && l.value("id", "") == id) return &l;
    return nullptr;
}

} // namespace

// The kill at 14 falls between the dumps at 12 and 15, so the first shows the patrol and the
// second the knocked-down enemy. With 60 seconds down and the reanimation one second earlier, that
// message is due near 73, inside the 75 seconds simulated.
TEST(EnemySim, DumpShowsTheMachineAndAKillKnocksTheEnemyDownForTheDifficultysTime) {
    const auto lines = SimTrace(json::array({{{"time", 12}, {"console", "dump enemy"}},
                                             {{"time", 14}, {"console", "kill enemy"}},
                                             {{"time", 15}, {"console", "dump enemy"}}}),
                                "--seconds 75");
    std::vector<json> dumps;
    for (const json& l : lines)
        if (l.value("type", "") == "state") dumps.push_back(l["fields"]["VRN_AIZombieStateMachine"]);
    // Stops the test here, since the checks below index both dumps.
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_NE(dumps[0]["StateType"], "Idle") << "on its way by then";
    EXPECT_EQ(dumps[0]["TargetType"], "Waypoint");
    EXPECT_EQ(dumps[0]["Health"], 100);
    EXPECT_EQ(dumps[1]["StateType"], "None");
    EXPECT_EQ(dumps[1]["Health"], 0);
    EXPECT_EQ(dumps[1]["BoneControl"], "Ragdoll");
    const json* down = Message(lines, "enemy.koncked.down");
    const json* up = Message(lines, "enemy.reanimated");
    ASSERT_TRUE(down && up);
    EXPECT_EQ((*down)["payload"], 60) << "the Easy difficulty's time";
    EXPECT_NEAR((*up)["t"].get<double>() - (*down)["t"].get<double>(), 59.0, 0.05);
}

TEST(EnemySim, TheEnemyOpensBothDoorsOnItsPatrolFindsThePlayerAndKillsIt) {
    const auto lines = SimTrace(json::array(), "--seconds 40");
    // Kept in trace order, so the comparison checks the sequence too: a door activated twice, or
    // the player caught before the second door, fails it. Other messages are ignored.
    std::vector<std::string> seen;
    for (const json& l : lines)
        if (l.value("type", "") == "message") {
            const std::string id = l.value("id", "");
            if (id == "interactiveObject.activated") seen.push_back(l.value("sender", ""));
            if (id == "player.paralyzed" || id == "player.died") seen.push_back(id);
        }
    EXPECT_EQ(seen, (std::vector<std::string>{"scene/GameplayDirector/Door1", "scene/GameplayDirector/Door2",
                                              "player.paralyzed", "player.died"}));
}
