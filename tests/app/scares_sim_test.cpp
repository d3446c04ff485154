// The scares' level through the program: the two scares by the player's spawn share the often
// class's reuse time, so the trace shows one firing, the other refused until that time has passed,
// then firing; the dump shows the manager's wait.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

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
