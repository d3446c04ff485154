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

// The program's output, or with errorsOnly its error output alone.
Result RunHorror(const std::string& args, bool errorsOnly = false) {
    const std::string cmd =
        std::string(HORROR_BIN) + " " + args + (errorsOnly ? " 2>&1 >/dev/null" : " 2>/dev/null");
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

TEST(Sim, BrokenContentFilesEndTheRunWithExitThreeNamingTheFile) {
    namespace fs = std::filesystem;
    const fs::path fixtures = fs::path(HORROR_FIXTURES_DIR) / "bad";
    const fs::path dir = fs::temp_directory_path() / ("horror_bad_content_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(HORROR_CONTENT_DIR, dir, fs::copy_options::recursive);
    fs::copy_file(fixtures / "animators.json", dir / "Scenes/Animators.json");
    fs::copy_file(fixtures / "settings_reader.json", dir / "Scenes/SettingsReader.json");
    auto nested = [](const std::string& head, int levels, const std::string& tail) {
        std::string s = head;
        for (int i = 0; i < levels; ++i)
            s += R"({"name": "n", "children": [)";
        for (int i = 0; i < levels; ++i)
            s += "]}";
        return s + tail;
    };
    struct Case {
        std::string fixture; // a file under fixtures/bad/, or the text itself when text is set
        std::string text;
        std::string dest; // under content/
        std::string args;
    };
    const std::string settings =
        std::string(HORROR_FIXTURES_DIR) + "/settings/Resources/Settings/NumberOverflow.json";
    const Case cases[] = {
        {"scene_number_overflow.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_prefab_name_number.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_prefab_override_not_object.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_prefab_transform_not_object.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_asset_path_too_long.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_float_overflow.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_layer_int_wrap.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_null.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_text_after_nul.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"deep children", nested(R"({"objects": [)", 2500, "]}"), "Scenes/Repro.json", "--scene Repro"},
        {"deep field",
         R"({"objects": [{"name": "a", "components": [{"type": "Text", "text": )" + std::string(5000, '[') +
             std::string(5000, ']') + "}]}]}",
         "Scenes/Repro.json", "--scene Repro"},
        {"deep buttons", R"({"buttons": )" + std::string(5000, '[') + std::string(5000, ']') + "}",
         "Project/input.json", "--scene House"},
        {"repeated key in input", R"({"buttons": [], "buttons": []})", "Project/input.json", "--scene House"},
        {"layers_invalid_utf8.json", "", "Project/layers.json", "--scene House"},
        {"repeated key in tags", R"({"tags": ["Door"], "tags": ["Key"]})", "Project/tags.json",
         "--scene House"},
        {"controller_number_overflow.json", "", "Animation/Door.json", "--scene Animators"},
        {settings, "", "Resources/Settings/GameSettings.json", "--scene SettingsReader --controller gamepad"},
    };
    for (const Case& c : cases) {
        const fs::path dest = dir / c.dest;
        const fs::path kept = dir / "kept";
        const bool existed = fs::exists(dest);
        if (existed) fs::copy_file(dest, kept, fs::copy_options::overwrite_existing);
        if (c.text.empty())
            fs::copy_file(fs::path(c.fixture).is_absolute() ? fs::path(c.fixture) : fixtures / c.fixture,
                          dest, fs::copy_options::overwrite_existing);
        else
            std::ofstream(dest, std::ios::trunc) << c.text;
        const Result r = RunHorror("sim " + c.args + " --seconds 1 --content " + dir.string(), true);
        EXPECT_EQ(r.code, 3) << c.fixture << ": " << r.out;
        EXPECT_NE(r.out.find(dest.string()), std::string::npos) << c.fixture << ": " << r.out;
        if (existed)
            fs::rename(kept, dest);
        else
            fs::remove(dest);
    }
    fs::remove_all(dir);
}
