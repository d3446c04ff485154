// The headless program: its trace, its determinism and its exit codes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

// What one run left behind. The code is -1 when the command could not be started or did not end
// with a normal exit.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// Returns the file's bytes unchanged. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program to its end and collects both output streams. popen hands back a single stream,
// so standard output comes through the pipe while standard error goes by way of a temporary file.
Result RunHorror(const std::string& args) {
    const auto errFile =
        std::filesystem::temp_directory_path() / ("horror_sim_err_" + std::to_string(::getpid()));
    // The shell splits this line into words, so args can carry several options, and a path within
    // it must hold no spaces.
    const std::string cmd = std::string(HORROR_BIN) + " " + args + " 2>" + errFile.string();
    Result r{-1, {}, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // The pipe is drained before pclose; a program with more output than the pipe holds would
    // otherwise block or be cut off.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(p);
    // pclose returns a wait status, not the exit code itself, so the code has to be unpacked from
    // it.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose, when the program has finished writing its messages.
    r.err = ReadAll(errFile);
    std::filesystem::remove(errFile);
    return r;
}

// A folder removed afterwards.
struct TempDir {
    std::filesystem::path path;
    // The name tells the folders of one process apart, the process id those of different
    // processes.
    explicit TempDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("horror_" + name + "_" + std::to_string(::getpid()))) {
        // Clears what a former process with the same id may have left, so the test starts from an
        // empty folder.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // remove_all deletes symbolic links themselves and does not follow them, so a folder that
    // links to the real content can be removed without touching it.
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Parses strictly: a line that is not JSON throws and fails the calling test.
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
    // Copied by value, since the vector it comes from is a temporary that is gone after this
    // statement.
    const auto last = Lines(a.out).back();
    EXPECT_EQ(last["type"], "end");
    // Five seconds at the default step of 0.02 s make 250 frames.
    EXPECT_EQ(last["frames"], 250);
    EXPECT_EQ(last["scene"], "House");
    // A second process must give the same bytes, so nothing that differs between runs, such as a
    // clock time or a process id, may enter the trace.
    EXPECT_EQ(RunHorror("sim --scene LoadingFlowTest --seconds 5 --trace -").out, a.out);
}

// What does not fit is refused with the limit named, never clamped, wrapped or run as nothing;
// what fits is read in decimal, whole.
TEST(Sim, NumbersThatDoNotFitAreRefusedWithTheLimit) {
    // Several values sit just past a limit: 1000000001 frames is one too many, and
    // 18446744073709551616 is 2^64, one more than a 64-bit seed can hold. 1e300 is still a valid
    // double and fails on the frame count, while 1e400 overflows a double and is not accepted as a
    // number. 1e39 fits a double but not a float.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--frames 99999999999999999999", "from 0 to 1000000000"},
        {"--frames 1000000001", "from 0 to 1000000000"},
        {"--seed 18446744073709551616", "from 0 to 18446744073709551615"},
        {"--seed -1", "from 0 to 18446744073709551615"},
        {"--seconds 1e300", "more than 1000000000 frames"},
        {"--seconds 1e18", "more than 1000000000 frames"},
        {"--seconds 1e400", "--seconds needs a number"},
        {"--dt 1e-300 --seconds 5", "--dt needs seconds from 1e-06 to 0.1"},
        {"--dt 0.5 --seconds 5", "--dt needs seconds from 1e-06 to 0.1"},
        {"--frames 3 --set K=99999999999", "from -2147483648 to 2147483647"},
        {"--frames 3 --set MusicVolume=loud", "MusicVolume holds a number"},
        {"--frames 3 --set MusicVolume=1e39", "at most 3.40282e+38"},
        {"--frames 3 --set Attempts=1.5", "Attempts holds a whole number"},
    };
    for (const auto& c : cases) {
        const Result r = RunHorror(std::string("sim --scene House ") + c.args);
        // Code 2 stands for a command line that is refused; the message is checked too, so a
        // refusal for another reason does not pass.
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    // 010 is ten and not octal eight, a leading plus sign is accepted, and a tiny positive time
    // still runs one frame instead of none.
    for (const auto& [args, frames] :
         {std::pair{"--frames 010", 10}, {"--frames +3", 3}, {"--seconds 1e-300", 1}}) {
        const auto lines = Lines(RunHorror(std::string("sim --scene House --trace - ") + args).out);
        ASSERT_FALSE(lines.empty()) << args;
        EXPECT_EQ(lines.back()["frames"], frames) << args;
    }
}

// The type of a known key decides where its value is stored, whatever the text looks like:
// MusicVolume=1 goes to the floats although 1 reads as a whole number.
TEST(Sim, SetWritesAKnownKeyWithItsOwnType) {
    TempDir dir("sim_set");
    const auto prefs = dir.path / "prefs.json";
    ASSERT_EQ(RunHorror("sim --scene House --frames 1 --prefs " + prefs.string() +
                        " --set MusicVolume=1 --set Attempts=4 --set Custom=7 --set Ratio=0.5 --set Name=ab")
                  .code,
              0);
    // The program has exited by now, so the file holds what it saved at the end, including the
    // change made by the round itself.
    const auto doc = nlohmann::json::parse(ReadAll(prefs));
    EXPECT_EQ(doc["floats"]["MusicVolume"], 1.0); // the game reads it as a float
    EXPECT_EQ(doc["ints"]["Attempts"], 5);        // the round that starts counts one more
    EXPECT_EQ(doc["ints"]["Custom"], 7);          // unknown keys guess from the text
    EXPECT_EQ(doc["floats"]["Ratio"], 0.5);
    EXPECT_EQ(doc["strings"]["Name"], "ab");
}

TEST(Sim, APrefsPathThatIsNotAFileIsRefusedAndLeftAlone) {
    TempDir dir("sim_prefs");
    // The inner folder gives the later check something to miss if the program emptied or replaced
    // the outer one.
    std::filesystem::create_directories(dir.path / "folder" / "inside");
    // A folder and a character device: both exist, yet neither can serve as a preferences file.
    for (const std::string& path : {(dir.path / "folder").string(), std::string("/dev/null")}) {
        const Result r = RunHorror("sim --scene House --frames 3 --set A=1 --prefs " + path);
        EXPECT_EQ(r.code, 2) << path;
        EXPECT_NE(r.err.find(path + " is a"), std::string::npos) << r.err;
        // The refusal has to come before the program creates helper files beside the path, so
        // neither a .bad nor a .lock file may appear.
        EXPECT_FALSE(std::filesystem::exists(path + ".bad")) << path;
        EXPECT_FALSE(std::filesystem::exists(path + ".lock")) << path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "folder" / "inside"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(Sim, ATraceThatCannotBeWrittenFailsTheRun) {
    // On Linux /dev/full opens normally and fails on writing with a full-disk error, so this
    // reaches the write failure and not a failure to open. The simulation itself is fine, hence
    // code 1 and not 2 or 3.
    const Result r = RunHorror("sim --scene House --frames 3 --trace /dev/full");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("the trace could not be written to /dev/full"), std::string::npos) << r.err;
}

TEST(Sim, TheControllerOptionDecidesTheControls) {
    // Returns the controllers named by the trace's input lines, in order. Comparing with a list of
    // one also checks that such a line appears exactly once.
    const auto controllerOf = [](const std::string& args) {
        std::vector<std::string> found;
        for (const auto& j : Lines(RunHorror("sim --scene House --frames 3 --trace - " + args).out))
            if (j["type"] == "input") found.push_back(j["controller"]);
        return found;
    };
    EXPECT_EQ(controllerOf(""), std::vector<std::string>{"Touchpad"}); // the level's choice
    EXPECT_EQ(controllerOf("--controller gamepad"), std::vector<std::string>{"Gamepad"});
    EXPECT_EQ(controllerOf("--controller touch"), std::vector<std::string>{"Touchpad"});
    // Asking for the keyboard is traced under the same name as the touch controls, so this line
    // alone does not tell the two apart; the next test does.
    EXPECT_EQ(controllerOf("--controller keyboard"), std::vector<std::string>{"Touchpad"});
}

// Keyboard and mouse asked for by name: P opens the menu that frees the cursor, headless too.
TEST(Sim, TheKeyboardPausesWithItsKey) {
    TempDir dir("sim_keyboard");
    const auto script = dir.path / "pause.json";
    // The script is a bare array here, while other tests wrap theirs in an object under "actions";
    // the program reads both forms. The key goes down at frame 200 of 210, which leaves ten frames
    // for the menu to open.
    std::ofstream(script) << R"([{"frame": 200, "pressKey": "P"}, {"frame": 201, "releaseKey": "P"}])";
    // Searches the raw text, so it relies on "event" and "view" being neighbours in the line and
    // on there being no spaces between them.
    const auto opened = [&](const std::string& controller) {
        const std::string out = RunHorror("sim --scene House --frames 210 --trace - --controller " + controller +
                                          " --input " + script.string())
                                    .out;
        return out.find(R"("event":"opened","view":"StandalonePauseView")") != std::string::npos;
    };
    EXPECT_TRUE(opened("keyboard"));
    // The same key under touch controls must do nothing, which shows that the option, not the
    // script alone, opens the menu.
    EXPECT_FALSE(opened("touch"));
}

// A run stopped by bad content says why in its trace, then ends it, and every line is strict
// JSON even when the message quotes a file's bytes that are not UTF-8.
TEST(Sim, BadContentEndsTheTraceWithTheErrorAndTheTraceStaysJson) {
    namespace fs = std::filesystem;
    TempDir dir("sim_bad");
    // The real content, but for a broken settings asset that the gamepad controls read mid-run.
    for (const char* sub : {"Scenes", "Prefabs", "Audio", "Animation", "Project"})
        fs::create_directory_symlink(fs::path(HORROR_CONTENT_DIR) / sub, dir.path / sub);
    // Resources and Settings are real folders, not links, so the broken file written below lands
    // in the temporary folder and the real settings stay as they are.
    fs::create_directories(dir.path / "Resources" / "Settings");
    for (const char* sub : {"Texts", "Captions"})
        fs::create_directory_symlink(fs::path(HORROR_CONTENT_DIR) / "Resources" / sub,
                                     dir.path / "Resources" / sub);
    // The bytes FF and FE cannot occur in UTF-8, so reading the file fails with a message that may
    // quote them.
    std::ofstream(dir.path / "Resources" / "Settings" / "GameSettings.json")
        << "{\"Dificulties\": \"\xff\xfe\"}";

    const Result r = RunHorror("sim --scene House --seconds 2 --controller gamepad --trace - --content " +
                               dir.path.string());
    EXPECT_EQ(r.code, 3);
    std::vector<nlohmann::json> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off a bad line comes back as a discarded value, so the assertion
        // can show the line itself.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false); // rejects bytes that are not UTF-8
        ASSERT_FALSE(j.is_discarded()) << line;
        lines.push_back(std::move(j));
    }
    // The index below subtracts two from an unsigned size and would wrap around on a shorter
    // trace.
    ASSERT_GE(lines.size(), 2u);
    // The error comes right before the closing line, so a reader finds the reason next to the end.
    const auto& error = lines[lines.size() - 2];
    EXPECT_EQ(error["type"], "error");
    const std::string text = error["text"];
    EXPECT_NE(text.find("GameSettings.json"), std::string::npos) << text;
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
    EXPECT_NE(text.find("\xEF\xBF\xBD"), std::string::npos) << text; // the bad byte, replaced
    EXPECT_NE(r.err.find("GameSettings.json"), std::string::npos) << r.err;
    EXPECT_EQ(lines.back()["type"], "end");
    EXPECT_EQ(lines.back()["scene"], "House");
}

// One table for the whole contract: 0 for success, 2 for a command line that is refused, 3 for
// content that cannot be loaded and 4 when there is no screen to play on.
TEST(Sim, ExitCodes) {
    const auto dir = std::filesystem::temp_directory_path() / ("horror_sim_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scenes");
    // The JSON is well formed; it is the unknown component type that makes the scene bad.
    std::ofstream(dir / "Scenes/Broken.json")
        << R"({"objects":[{"name":"scene","components":[{"type":"NoSuchThing"}]}]})";
    struct Case {
        std::string args;
        int code;
    };
    // A run needs a scene and one of --frames and --seconds: neither or both is refused. The
    // largest seed, 2^64 - 1, and the largest step, 0.1, are accepted, so the limits belong to the
    // allowed range. A scene name with a path in it counts as bad content, not as a bad command
    // line.
    const Case cases[] = {
        {"sim --scene House --frames 3", 0},
        {"", 4}, // a bare horror plays, and the tests' video driver draws nowhere
        {"--help", 0},
        {"--version", 0},
        {"play --help", 0},
        {"fly", 2},
        {"sim --frames 3", 2},
        {"sim --scene House", 2},
        {"sim --scene House --frames 3 --seconds 1", 2},
        {"sim --scene House --frames -1", 2},
        {"sim --scene House --frames 3 --dt 0", 2},
        {"sim --scene House --frames 3 --controller mouse", 2},
        {"autoplay --rounds 1 --controller keyboard", 2}, // the bot plays touch or a gamepad
        {"sim --scene House --frames 3 --bogus", 2},
        {"sim --scene House --frames 3 --seed 18446744073709551615", 0},
        {"sim --scene House --frames 3 --dt 0.1", 0},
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
    // The copy below reports an error on files that already exist, so remains of an earlier run
    // have to go first.
    fs::remove_all(dir);
    // A full copy and not links: the cases overwrite files in this tree, and writing through a
    // link would change the real content.
    fs::copy(HORROR_CONTENT_DIR, dir, fs::copy_options::recursive);
    // These two extra scenes stay for the whole test. The last cases need them to make the program
    // read the animation controller and the settings file they break.
    fs::copy_file(fixtures / "animators.json", dir / "Scenes/Animators.json");
    fs::copy_file(fixtures / "settings_reader.json", dir / "Scenes/SettingsReader.json");
    // Builds valid JSON of a chosen depth. Two levels give head, {"name": "n", "children": [
    // twice, ]} twice, then tail. As the brackets match, a refusal comes from the depth and not
    // from the syntax.
    auto nested = [](const std::string& head, int levels, const std::string& tail) {
        std::string s = head;
        for (int i = 0; i < levels; ++i)
            s += R"({"name": "n", "children": [)";
        for (int i = 0; i < levels; ++i)
            s += "]}";
        return s + tail;
    };
    // Repeats one component on a single object. The comma is put before each item but the first,
    // so the text stays valid JSON for any count of one or more.
    auto many = [](const std::string& component, int count) {
        std::string s = R"({"objects": [{"name": "a", "components": [)";
        for (int i = 0; i < count; ++i)
            s += (i ? ", " : "") + component;
        return s + "]}]}";
    };
    auto objects = [](int count) {
        std::string s = R"({"objects": [)";
        for (int i = 0; i < count; ++i)
            s += i ? R"(, {"name": "o"})" : R"({"name": "o"})";
        return s + "]}";
    };
    // One broken file and the run that must trip over it. When text is set, fixture is merely the
    // label shown on failure.
    struct Case {
        std::string fixture; // a file under fixtures/bad/, or the text itself when text is set
        std::string text;
        std::string dest; // under content/
        std::string args;
    };
    // This fixture lies outside the bad folder, so its full path is given, and the loop takes an
    // absolute path as it is.
    const std::string settings =
        std::string(HORROR_FIXTURES_DIR) + "/settings/Resources/Settings/NumberOverflow.json";
    // The dest is the file that breaks and args must lead the program to it, which need not be by
    // the file's own name: House reads the crate prefab and the project tables, and SettingsReader
    // reads the settings when the gamepad is chosen.
    const Case cases[] = {
        {"scene_number_overflow.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_prefab_name_number.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_prefab_override_not_object.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_prefab_transform_not_object.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_asset_path_too_long.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_float_overflow.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_layer_int_wrap.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_null.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"scene_two_rigidbodies.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"prefab_crate_repeated_components.json", "", "Prefabs/Crate.json", "--scene House"},
        {"scene_text_after_nul.json", "", "Scenes/Repro.json", "--scene Repro"},
        {"components on one object", many(R"({"type": "StartScene"})", 65), "Scenes/Repro.json",
         "--scene Repro"},
        {"colliders on one object", many(R"({"type": "BoxCollider"})", 17), "Scenes/Repro.json",
         "--scene Repro"},
        {"objects in one scene", objects(65537), "Scenes/Repro.json", "--scene Repro"},
        {"scene_thousand_scene_loads.json", "", "Scenes/LoadingFlowTest.json", "--scene LoadingFlowTest"},
        {"scene loads on two objects",
         R"({"objects": [{"name": "a", "components": [{"type": "StartScene"}, )"
         R"({"type": "LoadSceneOnStart", "sceneName": "House", "loadingScreen": "Prefabs/LoadingScreen"}]}, )"
         R"({"name": "b", "components": [)"
         R"({"type": "LoadSceneOnStart", "sceneName": "House", "loadingScreen": "Prefabs/LoadingScreen"}]}]})",
         "Scenes/LoadingFlowTest.json", "--scene LoadingFlowTest"},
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
    // The cases share one content folder, so each puts back what it replaced. Project/input.json,
    // for instance, is broken by two cases in a row, and the second must start from the real file
    // again.
    for (const Case& c : cases) {
        const fs::path dest = dir / c.dest;
        const fs::path kept = dir / "kept";
        // Asked before the file is written, since afterwards it exists in both situations. It
        // decides whether the end of the loop restores the old file or deletes the new one.
        const bool existed = fs::exists(dest);
        if (existed) fs::copy_file(dest, kept, fs::copy_options::overwrite_existing);
        if (c.text.empty())
            fs::copy_file(fs::path(c.fixture).is_absolute() ? fs::path(c.fixture) : fixtures / c.fixture,
                          dest, fs::copy_options::overwrite_existing);
        else
            std::ofstream(dest, std::ios::trunc) << c.text;
        const Result r = RunHorror("sim " + c.args + " --seconds 1 --content " + dir.string());
        EXPECT_EQ(r.code, 3) << c.fixture << ": " << r.err;
        // The message must hold the full path of the broken file; naming the scene that led to it
        // is not enough.
        EXPECT_NE(r.err.find(dest.string()), std::string::npos) << c.fixture << ": " << r.err;
        // The rename overwrites the broken file and takes the kept copy away in one step, ready
        // for the next case.
        if (existed)
            fs::rename(kept, dest);
        else
            fs::remove(dest);
    }
    fs::remove_all(dir);
}

TEST(Sim, AnInputScriptPressesAndFocusesWidgetsByPathAndAMissingOneIsTraced) {
    TempDir dir("ui_script");
    const auto script = dir.path / "menu.json";
    // The frames are in order because the focus set at frame 4 is the starting point for the stick
    // at frame 5. The missing widget at frame 3 must not stop the actions after it.
    std::ofstream(script)
        << R"([{"frame": 2, "click": "Canvas/Play"}, {"frame": 3, "click": "Canvas/Missing"},
        {"frame": 4, "focus": "Canvas/Play"}, {"frame": 5, "gamepadAxis": "LeftY", "value": -1}])";
    // HORROR_FIXTURES_DIR has to be a string literal here, as the compiler joins it with the
    // literals beside it.
    const std::string args = "sim --content " HORROR_FIXTURES_DIR
                             "/ui --scene Menu --frames 6 --trace - --input " +
                             script.string();
    const Result r = RunHorror(args);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> ui;
    // dump keeps the quotation marks of the path, which is why the expected texts below contain
    // them.
    for (const nlohmann::json& line : Lines(r.out))
        if (line["type"] == "ui") ui.push_back(line["event"].get<std::string>() + " " + line["path"].dump());
    EXPECT_EQ(ui, (std::vector<std::string>{"click \"Canvas/Play\"", "missing \"Canvas/Missing\"",
                                            "selected \"Canvas/Play\"", "selected \"Canvas/Quit\""}))
        << "the stick pushed down moves the focus to the button below; nothing follows the end line";
    EXPECT_EQ(Lines(r.out).back()["type"], "end");
    EXPECT_EQ(RunHorror(args).out, r.out);
}

TEST(Sim, TheVersionAndTheHelpSayWhatTheProgramIsAndWhatEachOptionDoes) {
    const auto version = RunHorror("--version");
    // rfind with position 0 can match at the very start alone, so this asks whether the text
    // begins with the word.
    EXPECT_EQ(version.out.rfind("horror ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("(commit "), std::string::npos) << version.out;
    // Every option of every command has a line saying what it does.
    for (const char* command : {"play", "sim", "autoplay", "bake-nav", "check-level"}) {
        SCOPED_TRACE(command);
        const auto help = RunHorror(std::string(command) + " --help");
        EXPECT_EQ(help.code, 0);
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) {
            // Option lines are recognised by an indent of two spaces and two dashes; headings and
            // other text are passed over.
            if (line.rfind("  --", 0) != 0) continue;
            // The search starts after the indent and dashes, so the leading spaces are not taken
            // for the gap. Two spaces separate an option from its description, and a single space,
            // as before an option's value, does not count.
            const size_t gap = line.find("  ", 4);
            EXPECT_TRUE(gap != std::string::npos && line.find_first_not_of(' ', gap) != std::string::npos)
                << "no description: " << line;
        }
    }
    // The trace's first line names the version that wrote it.
    const auto trace = RunHorror("sim --scene House --frames 1 --trace -");
    // The comparison is with raw text, so the type must be the first key of the line and the
    // version the second.
    EXPECT_EQ(trace.out.rfind("{\"type\":\"program\",\"version\":\"", 0), 0u)
        << trace.out;
}
