// A whole journey through the interface, headless: menu, options, a round, the pause menu, and
// back, with the stored values there in the next run.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

// Returns only what the program wrote to standard output. The error stream is discarded and the
// exit code is not looked at, so a run that could not start shows up as an empty string.
std::string RunHorror(const std::string& args) {
    const std::string cmd = std::string(HORROR_BIN) + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

// The round director's fields as the script's "dump scene/GameplayDirector" showed them.
nlohmann::json DirectorState(const std::string& trace) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions turned off, a line that is not JSON comes back as discarded and is
        // skipped instead of ending the test.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        // The first matching dump is returned, so later dumps of the director in the same trace
        // have no effect.
        if (!j.is_discarded() && j.value("type", "") == "state" &&
            j.value("object", "") == "scene/GameplayDirector")
            return j["fields"]["GameplayDirector"];
    }
    return {};
}

// The trace's ui and scene events, as "opened MainMenuView", "scene loaded House", ...
std::vector<std::string> Journey(const std::string& trace, std::string* missing) {
    std::vector<std::string> steps;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        const std::string type = j.value("type", ""), event = j.value("event", "");
        // Other ui events do not become steps, so the expected lists hold just views opening and
        // closing and scenes loading.
        if (type == "ui" && (event == "opened" || event == "closed"))
            steps.push_back(event + " " + j.value("view", ""));
        if (type == "scene" && event == "loaded") steps.push_back("scene " + j.value("name", ""));
        // A missing path is handed out separately from the steps; if there are several, the last
        // one remains.
        if (type == "ui" && event == "missing" && missing) *missing = j.value("path", "");
    }
    return steps;
}

// One run plays the scripted touch journey, and its trace is checked for the order of views and
// for the director's settings. A second short run on the same prefs file then shows what was kept.
TEST(Journey, TouchMenuRoundPauseAndBackKeepsTheStoredValues) {
    const auto prefs =
        std::filesystem::temp_directory_path() / ("horror_journey_" + std::to_string(::getpid()) + ".json");
    // A file left by an earlier process with the same id would bring its own values into the run.
    std::filesystem::remove(prefs);
    const std::string script = std::string(HORROR_FIXTURES_DIR) + "/journeys/touch_round.json";
    std::string missing;
    const std::string trace = RunHorror("sim --scene StartScreen --seconds 9 --trace - --input " + script +
                                        " --prefs " + prefs.string());
    const std::vector<std::string> steps = Journey(trace, &missing);
    const std::vector<std::string> expected = {
        "scene StartScreen",  "opened MainMenuView", "opened GameOptionsView", "scene House",
        "opened RespawnView", "closed RespawnView",  "opened PauseView",       "closed PauseView",
        "opened PauseView",   "scene StartScreen",   "opened MainMenuView"};
    EXPECT_EQ(steps, expected);
    // The script clicks a path that does not exist on purpose; the run goes on past it, as the
    // steps above show.
    EXPECT_EQ(missing, "scene/Frontend/Nothing/Here") << "a click on nothing is reported";
    const nlohmann::json director = DirectorState(trace);
    EXPECT_EQ(director["Difficulty"], "Hard") << "the round runs on what the options dialog chose";
    EXPECT_EQ(director["IsExtraLocks"], true);
    EXPECT_EQ(director["HoldToCrouch"], true);

    // The next run reads what this one stored; the start screen resets only the difficulties.
    RunHorror("sim --scene StartScreen --frames 5 --prefs " + prefs.string());
    // Read after the second start, so a value that starting the program resets or loses would be
    // caught here.
    const auto stored = nlohmann::json::parse(std::ifstream(prefs));
    // The volume may lie anywhere from 0.05 to 0.15, while the sensitivity below has to match as a
    // float.
    EXPECT_NEAR(stored["floats"]["MusicVolume"].get<float>(), 0.1f, 0.05f);
    EXPECT_FLOAT_EQ(stored["floats"]["HorizontalLookSensitivityTouch"].get<float>(), 50.f);
    EXPECT_EQ(stored["ints"]["ExtraLocks"], 1);
    EXPECT_EQ(stored["ints"]["Subtitles"], 1);
    EXPECT_EQ(stored["ints"]["HoldToCrouch"], 1);
    EXPECT_EQ(stored["ints"]["Attempts"], 1);
    std::filesystem::remove(prefs);
}

} // namespace

namespace {

// Here each menu closes before the next one opens, unlike in the touch journey, where the options
// open over the main menu. The difficulty view is followed directly by the loading of the House,
// with no closing event in between.
TEST(Journey, GamepadMenusWaitForAButtonThenThePauseMenuMovesByFocusAlone) {
    const auto prefs = std::filesystem::temp_directory_path() /
                       ("horror_padjourney_" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(prefs);
    const std::string script = std::string(HORROR_FIXTURES_DIR) + "/journeys/gamepad_round.json";
    // Frame 320 is expected at 6.400 seconds, which makes a frame 0.02 seconds and the 13 seconds
    // 650 frames, so the start of the round lies about halfway through.
    const std::string trace =
        RunHorror("sim --scene NintendoStartScene --controller gamepad --seconds 13 --trace - --input " +
                  script + " --prefs " + prefs.string());
    const std::vector<std::string> expected = {"scene NintendoStartScene",
                                               "opened NintendoMainMenuView",
                                               "closed NintendoMainMenuView",
                                               "opened NintendoModeSelectionView",
                                               "closed NintendoModeSelectionView",
                                               "opened NintendoDifficultyView",
                                               "scene House",
                                               "opened RespawnView",
                                               "closed RespawnView",
                                               "opened NintendoPauseView",
                                               "closed NintendoPauseView"};
    // This script's missing paths are of no interest, hence the null.
    EXPECT_EQ(Journey(trace, nullptr), expected);
    const nlohmann::json director = DirectorState(trace);
    EXPECT_EQ(director["Difficulty"], "Hard") << "two focus moves right from Easy";
    EXPECT_EQ(director["IsExtraLocks"], true) << "Submit on the focused switch flips it and starts";
    // The round starts on the Submit of frame 320, not when the load is done.
    EXPECT_NE(trace.find(R"({"frame":320,"t":6.400,"type":"scene","event":"started","name":"House"})"),
              std::string::npos);
    // Another start on the same file, so the checks below see values that outlived the run that
    // set them.
    RunHorror("sim --scene NintendoStartScene --controller gamepad --frames 5 --prefs " + prefs.string());
    const auto stored = nlohmann::json::parse(std::ifstream(prefs));
    // Only an upper bound is checked, so the test does not depend on how far one focus move shifts
    // the slider.
    EXPECT_LT(stored["floats"]["MusicVolume"].get<float>(), 0.5f) << "the focused music slider moved";
    EXPECT_EQ(stored["ints"]["ExtraLocks"], 1);
    std::filesystem::remove(prefs);
}

} // namespace

namespace {

// The extras' keys stored at their defaults give the same run, byte for byte, as no keys at all.
TEST(Journey, TheExtrasAtTheirDefaultsChangeNothing) {
    // The touch journey without its clicks on the extras.
    nlohmann::json steps = nlohmann::json::array();
    // Steps that click the subtitles or hold-to-crouch switch are dropped, because they would
    // change two of the very values this test holds at their defaults. Steps without a click have
    // an empty one and are kept.
    for (const auto& step : nlohmann::json::parse(
             std::ifstream(std::string(HORROR_FIXTURES_DIR) + "/journeys/touch_round.json")))
        if (step.value("click", "").find("ToggleSubtitles") == std::string::npos &&
            step.value("click", "").find("ToggleHoldToCrouch") == std::string::npos)
            steps.push_back(step);
    const auto script = std::filesystem::temp_directory_path() /
                        ("horror_defaults_" + std::to_string(::getpid()) + "_input.json");
    std::ofstream(script) << steps.dump();
    // Both runs share the script and the prefs path and begin with no prefs file, so the added
    // --set options are the only difference between them.
    const auto run = [&](const std::string& sets) {
        const auto prefs = std::filesystem::temp_directory_path() /
                           ("horror_defaults_" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(prefs);
        const std::string trace =
            RunHorror("sim --scene StartScreen --seconds 9 --hash-every 50 --trace - --input " +
                      script.string() + " --prefs " + prefs.string() + sets);
        // Removed so that nothing stored by the first run is there for the second.
        std::filesystem::remove(prefs);
        return trace;
    };
    const std::string absent = run("");
    // Two empty traces would also be equal. Asking for a hash line first makes sure that the run
    // produced output and that hashes take part in the comparison.
    ASSERT_NE(absent.find("\"type\":\"hash\""), std::string::npos);
    // The whole traces are compared as text, so one differing digit in a time or a hash is enough
    // to fail.
    EXPECT_EQ(run(" --set InvertLookHorizontal=0 --set InvertLookVertical=0 --set CameraShake=1"
                  " --set FieldOfView=0 --set HoldToCrouch=0 --set Brightness=1 --set Subtitles=0"),
              absent);
    // The full touch journey ends with true here; false confirms that the filtered script no
    // longer flips the switch.
    EXPECT_EQ(DirectorState(absent)["HoldToCrouch"], false);
    // Both runs read the script, so it can go only now.
    std::filesystem::remove(script);
}

} // namespace
