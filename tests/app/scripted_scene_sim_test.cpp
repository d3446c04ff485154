// The scripted scene through the program: the scare fires at the player's spawn, both characters
// act out their scripts, and they leave only after the player has turned away from them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

// Runs the scene with the given actions and returns its trace, line by line. The exit code is not
// looked at: a program that fails to start gives an empty trace, which the test's expectations
// then reject.
std::vector<json> SimTrace(const json& actions, const std::string& args) {
    const auto script = std::filesystem::temp_directory_path() /
                        ("horror_scripted_script_" + std::to_string(::getpid()) + ".json");
    std::ofstream(script) << json{{"actions", actions}}.dump();
    std::string out;
    FILE* p = popen((std::string(HORROR_BIN) + " sim --scene ScriptedSceneTest --trace - --input " +
                     script.string() + " " + args + " 2>/dev/null")
                        .c_str(),
                    "r");
    std::array<char, 4096> buf;
    // A null p ends the loop at once. The buffer has no terminating NUL, so the byte count from
    // fread decides how much is appended.
    for (size_t n; p && (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
        out.append(buf.data(), n);
    if (p) pclose(p);
    // pclose has waited for the program by now, so nothing still reads the script. Removing it
    // before the parsing means that a bad line, which throws, leaves no file behind.
    std::filesystem::remove(script);
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    return lines;
}

} // namespace

TEST(ScriptedSceneSim, BothCharactersLeaveOnlyAfterThePlayerTurnsAway) {
    // Looking west at the scene until 22 s, then a second's turn away from it.
    const auto lines = SimTrace(json::array({{{"time", 22}, {"axis", "LookX"}, {"value", 1}},
                                             {{"time", 23}, {"axis", "LookX"}, {"value", 0}}}),
                                "--seconds 30");
    int fired = 0;
    // The commands of each character are kept in trace order, so the comparisons below check the
    // sequence as well as the set.
    std::map<std::string, std::vector<std::string>> commands;
    std::map<std::string, double> left;
    for (const json& l : lines) {
        if (l.value("type", "") == "scare" && l["event"] == "fired") ++fired;
        if (l.value("type", "") != "script") continue;
        const std::string npc = l["npc"];
        if (l["event"] == "command") commands[npc].push_back(l["command"]);
        if (l["event"] == "end") left[npc] = l["t"].get<double>();
    }
    EXPECT_EQ(fired, 1);
    const std::vector<std::string> butcher = {"WalkTo", "RotateTo", "Attack", "DragNPC",
                                              "RunTo",  "Wait",     "Despawn"};
    const std::vector<std::string> victim = {"Idle", "Fear", "Dead", "Wait", "Despawn"};
    // A character that is absent from the trace gets an empty list from operator[], so the
    // comparison fails with a readable difference.
    EXPECT_EQ(commands["NPCButcher 0"], butcher);
    EXPECT_EQ(commands["NPCPrisoner 0"], victim);
    // Without this check an empty map would skip the loop below and the test would pass with
    // nobody having left.
    ASSERT_EQ(left.size(), 2u);
    for (const auto& [npc, t] : left)
        EXPECT_GT(t, 22) << npc << " left while watched";
}
