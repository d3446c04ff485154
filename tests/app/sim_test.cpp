// The headless program: its trace, its determinism and its exit codes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

struct Result {
    int code;
    std::string out;
};

Result RunHorror(const std::string& args) {
    const std::string cmd = std::string(HORROR_BIN) + " " + args + " 2>/dev/null";
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

} // namespace

TEST(Sim, TheLoadingFlowRunsEndToEndAndTheTraceIsReproducible) {
    const Result a = RunHorror("sim --scene LoadingFlowTest --seconds 5 --trace -");
    ASSERT_EQ(a.code, 0);
    std::vector<std::string> scenes;
    for (const auto& j : Lines(a.out))
        if (j["type"] == "scene")
            scenes.push_back(j["event"].get<std::string>() + " " + j["name"].get<std::string>());
    EXPECT_EQ(scenes, (std::vector<std::string>{"loaded LoadingFlowTest", "started LoadingFlowTest",
                                                "loaded House", "started House"}));
    const auto last = Lines(a.out).back();
    EXPECT_EQ(last["type"], "end");
    EXPECT_EQ(last["frames"], 250);
    EXPECT_EQ(last["scene"], "House");
    EXPECT_EQ(RunHorror("sim --scene LoadingFlowTest --seconds 5 --trace -").out, a.out);
}

TEST(Sim, ExitCodes) {
    const auto dir = std::filesystem::temp_directory_path() / ("horror_sim_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scenes");
    std::ofstream(dir / "Scenes/Broken.json")
        << R"({"objects":[{"name":"scene","components":[{"type":"NoSuchThing"}]}]})";
    struct Case {
        std::string args;
        int code;
    };
    const Case cases[] = {
        {"sim --scene House --frames 3", 0},
        {"", 2},
        {"fly", 2},
        {"sim --frames 3", 2},
        {"sim --scene House", 2},
        {"sim --scene House --frames 3 --seconds 1", 2},
        {"sim --scene House --frames -1", 2},
        {"sim --scene House --frames 3 --dt 0", 2},
        {"sim --scene House --frames 3 --controller mouse", 2},
        {"sim --scene House --frames 3 --bogus", 2},
        {"sim --scene Missing --frames 3", 3},
        {"sim --scene ../House --frames 3", 3},
        {"sim --scene Broken --frames 3 --content " + dir.string(), 3},
        {"sim --scene House --frames 3 --content /nonexistent", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunHorror(c.args).code, c.code) << c.args;
    std::filesystem::remove_all(dir);
}
