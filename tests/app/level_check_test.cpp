// horror check-level on the real program: a broken level reports each of its faults at its object,
// the game's own levels report what they hold, and bad options or content get their exit codes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/HorrorProcess.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Result {
    int code;
    std::vector<std::string> lines; // standard output
    std::string err;
};

Result CheckLevel(const std::string& args) {
    const horror_test::ProcessResult run = horror_test::RunHorror("check-level " + args);
    Result r{run.code, {}, run.err};
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
        r.lines.push_back(line);
    return r;
}

// The real content with a broken fixture level as its only scene, changed as a test asks.
struct BrokenContent {
    fs::path dir;
    std::string level;
    explicit BrokenContent(const std::function<void(json&)>& change = {}, std::string name = "BrokenLevel")
        : level(std::move(name)) {
        static int counter = 0;
        dir = fs::temp_directory_path() /
              ("horror_levelcheck_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir / "Scenes");
        for (const auto& e : fs::directory_iterator(HORROR_CONTENT_DIR))
            if (e.path().filename() != "Scenes")
                fs::create_directory_symlink(e.path(), dir / e.path().filename());
        json scene =
            json::parse(std::ifstream(fs::path(HORROR_FIXTURES_DIR) / ("levelcheck/" + level + ".json")));
        if (change) change(scene);
        std::ofstream(dir / ("Scenes/" + level + ".json")) << scene.dump(1);
    }
    ~BrokenContent() { fs::remove_all(dir); }
    Result Check() const { return CheckLevel(level + " --content " + dir.string()); }
};

// The object of that name below the director.
json& Child(json& level, const std::string& name) {
    for (json& o : level["objects"][0]["children"][0]["children"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no " + name);
}

struct Expected {
    std::string path, says;
};

void ExpectLines(const Result& r, const std::vector<Expected>& expected) {
    ASSERT_EQ(r.lines.size(), expected.size()) << ::testing::PrintToString(r.lines);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.lines[i].rfind(expected[i].path + ": ", 0), 0u) << r.lines[i];
        EXPECT_NE(r.lines[i].find(expected[i].says), std::string::npos) << r.lines[i];
    }
}

const std::string kDirector = "scene/GameplayDirector/";

} // namespace

TEST(LevelCheck, TheBrokenLevelReportsEachFaultAtItsObject) {
    const Result r = BrokenContent().Check();
    EXPECT_EQ(r.code, 1) << r.err;
    // The study key opens the locked door on the way to the exit, so it is not reported.
    ExpectLines(
        r, {
               {kDirector + "CellarDoor", "door the enemy opens, on no navigation link"},
               {kDirector + "SpawnPoints/EnemySpawn_InTheVoid", "enemy spawn point off the navigation mesh"},
               {kDirector + "PatrolRoute/WP_Vault", "cannot reach " + kDirector + "PatrolRoute/WP_Hall"},
               {kDirector + "CupboardKey", "'key_cupboard' opens " + kDirector +
                                               "Cupboard, which is not on the way to the final object"},
               {kDirector + "Cupboard", "missing texts (activation hint, activation text)"},
               {kDirector + "Wardrobe", "hiding place without search points"},
               {kDirector + "ScreamScene", "scripted scare without spawn points"},
               {kDirector + "Level/Vault",
                "the player cannot reach from " + kDirector + "SpawnPoints/PlayerSpawn"},
           });
    EXPECT_NE(r.err.find("8 faults"), std::string::npos) << r.err;
}

TEST(LevelCheck, TheChainFollowsContainersLocksAndBlockersToTheItemsItNeeds) {
    // The exit needs a key kept in the cupboard, and a padlock blocks it: the cupboard key leads to
    // the exit now, the padlock's key is missing, and the study key lies behind the study door.
    const BrokenContent content([](json& level) {
        json& exit = Child(level, "Exit");
        exit["components"][0]["ActivationItemID"] = "key_exit";
        exit["components"][0]["Blockers"] = {"@padlock"};
        Child(level, "Cupboard")["children"] = {
            {{"name", "ExitKey"},
             {"components", {{{"type", "CollectableInteractiveObject"}, {"ItemID", "key_exit"}}}}}};
        json& items = level["objects"][0]["children"][0]["children"];
        items.push_back({{"name", "Padlock"},
                         {"id", "padlock"},
                         {"transform", {{"position", {17, 1, 3}}}},
                         {"components",
                          {{{"type", "InteractiveObject"},
                            {"ActivationItemID", "key_padlock"},
                            {"FinishAfterActivation", true}}}}});
        Child(level, "StudyKey")["transform"]["position"] = {15, 0.1, 5};
    });
    const Result r = content.Check();
    EXPECT_EQ(r.code, 1) << r.err;
    std::vector<std::string> chain;
    for (const std::string& line : r.lines)
        if (line.find("item") != std::string::npos) chain.push_back(line);
    ASSERT_EQ(chain.size(), 2u) << ::testing::PrintToString(r.lines);
    EXPECT_EQ(chain[0], kDirector +
                            "Padlock: needs item 'key_padlock', which no item of the level carries, on the "
                            "way to the final object");
    EXPECT_EQ(chain[1], kDirector + "StudyKey: item 'key_study' can lie behind " + kDirector +
                            "StudyDoor, the door it opens, so the player may never get it");
}

TEST(LevelCheck, ADoorWhoseLinkMissesTheMeshIsReportedWithTheLink) {
    const BrokenContent content([](json& level) {
        Child(level, "CellarDoor")["components"].push_back(
            {{"type", "NavLink"}, {"start", {-1.2, 0, 0}}, {"end", {1.2, 0, 20}}});
    });
    const Result r = content.Check();
    ASSERT_FALSE(r.lines.empty()) << r.err;
    EXPECT_EQ(r.lines[0], kDirector + "CellarDoor: door whose navigation link " + kDirector +
                              "CellarDoor has an end off the mesh, so the enemy never crosses it");
}

TEST(LevelCheck, FacesLyingOnOneAnotherAreReportedWithBothObjects) {
    // Reported: a ceiling where the floor above lies, a lintel running into its wall, two turned
    // crates sharing a side, a lid on a drum. Passed: faces back to back, tiles meeting at an
    // edge, a rug 2 mm proud, a 0.1 mm rounding overlap, an inactive template, one lamp per mode.
    const Result r = BrokenContent({}, "FlickeringFaces").Check();
    EXPECT_EQ(r.code, 1) << r.err;
    Result flicker{r.code, {}, r.err};
    for (const std::string& line : r.lines)
        if (line.find("z-fighting") != std::string::npos) flicker.lines.push_back(line);
    ExpectLines(flicker, {
                             {"scene/Ceiling_Hall", "faces of scene/Floor_Bathroom, in one plane"},
                             {"scene/Wall", "faces of scene/Lintel, in one plane"},
                             {"scene/Crates/CrateA", "faces of scene/Crates/CrateB, in one plane"},
                             {"scene/Drum", "faces of scene/DrumLid, in one plane"},
                         });
    EXPECT_NE(flicker.lines[0].find("over 67 m² (the largest about (-2, 3.3, 0), facing (0, -1, 0))"),
              std::string::npos)
        << flicker.lines[0];
}

TEST(LevelCheck, TheGamesLevelsReportWhatTheyHold) {
    // The house is clean; the enemy level keeps an island out of reach on purpose; the round level
    // has no navigation mesh, so its kitchen door is on no link and its key is on no way.
    struct Case {
        const char* scene;
        int code;
        std::vector<Expected> lines;
    };
    const Case cases[] = {
        {"House", 0, {}},
        {"EnemyTest", 1, {{kDirector + "Level/Island", "room of 9 m² walkable floor"}}},
        {"RoundTest",
         1,
         {{"scene", "no navigation mesh"},
          {kDirector + "Door_Kitchen", "door the enemy opens, on no navigation link"},
          {kDirector + "Key_Kitchen",
           "'key_kitchen' opens " + kDirector + "Door_Kitchen, which is not on the way"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const Result r = CheckLevel(c.scene);
        EXPECT_EQ(r.code, c.code) << r.err;
        ExpectLines(r, c.lines);
    }
}

TEST(LevelCheck, BadOptionsAndBadContentHaveTheirExitCodes) {
    const fs::path bad = fs::path(HORROR_FIXTURES_DIR) / "bad";
    const BrokenContent broken(
        [](json& level) { Child(level, "Exit")["components"][0]["Blockers"] = {"@nobody"}; });
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {"", 2, "scene is required"},
        {"House --frames 3", 2, "--frames"},
        {"House Cellar", 2, "Cellar"},
        {"NoSuchLevel", 3, "NoSuchLevel"},
        {"House --content " + bad.string(), 3, "no Scenes folder"},
        {"BrokenLevel --content " + broken.dir.string(), 3, "Exit"},
    };
    for (const Case& c : cases) {
        const Result r = CheckLevel(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.lines.empty()) << c.args;
    }
}
