// Two worlds alive in one process, with different content, stepped frame by frame side by side:
// each keeps its own trace, bus, random source, layer names, loading screen and game mode, so
// either one's trace is the same bytes as when it runs alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/trace/Trace.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/Ranges.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/UserSettings.h"
#include "game/flow/SceneLoadingScreen.h"

using namespace game;

namespace {

// Draws through the game's helpers every frame and tells the bus and the log what came up.
struct Roller : BaseBehaviour {
    IntRange range{0, 1000};
    void OnUpdate() override {
        const int value = range.GetValue(Random());
        if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Noise::Appeared, this, value);
        if (RollChance(0.25f)) engine::log::Info(world(), "heads " + std::to_string(value));
    }
    void Reflect(engine::Fields& f) override {
        BaseBehaviour::Reflect(f);
        f.Field("range", range);
    }
};
const bool registered = engine::ComponentRegistry::Program().Add<Roller>("TestRoller");

// A small game of its own: a menu that loads a game scene holding a roller, and its own layers.
struct SmallContent {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("horror_two_worlds_" + std::to_string(::getpid()));
    SmallContent() {
        std::filesystem::create_directories(dir / "Scenes");
        std::filesystem::create_directories(dir / "Prefabs");
        std::filesystem::create_directories(dir / "Project");
        std::filesystem::copy_file(std::filesystem::path(HORROR_CONTENT_DIR) / "Prefabs/LoadingScreen.json",
                                   dir / "Prefabs/LoadingScreen.json");
        std::ofstream(dir / "Project/layers.json") << R"({"layers": {"Default": 0, "Interact": 12}})";
        std::ofstream(dir / "Scenes/Menu.json")
            << R"({"objects":[{"name":"scene","components":[{"type":"StartScene"},
            {"type":"LoadSceneOnStart","sceneName":"Game","loadingScreen":"Prefabs/LoadingScreen"}]}]})";
        std::ofstream(dir / "Scenes/Game.json")
            << R"({"objects":[{"name":"Scene","components":[{"type":"GameScene"}],
            "children":[{"name":"dice","components":[{"type":"TestRoller","range":{"Min":-5,"Max":5}}]}]}]})";
    }
    ~SmallContent() { std::filesystem::remove_all(dir); }
};

struct TracedWorld {
    std::ostringstream out;
    engine::Trace trace{out};
    engine::World world;
    TracedWorld(const std::filesystem::path& content, uint64_t seed, const char* scene)
        : world({.contentDir = content, .seed = seed, .trace = &trace}) {
        EXPECT_TRUE(world.scenes().LoadNow(scene));
    }
};

constexpr int kFrames = 240;

// The game's content, with a roller kept across its scene loads.
void AddRoller(engine::World& world) {
    engine::GameObject* go = world.CreateObject("roller");
    go->AddComponent<Roller>();
    world.DontDestroyOnLoad(*go);
}

std::string Alone(const std::filesystem::path& content, uint64_t seed, const char* scene, bool roller) {
    TracedWorld run(content, seed, scene);
    if (roller) AddRoller(run.world);
    for (int i = 0; i < kFrames; ++i)
        run.world.Frame(0.02f);
    return run.out.str();
}

} // namespace

TEST(TwoWorlds, SteppedSideBySideTheyDoNotDisturbEachOther) {
    SmallContent small;
    const std::string gameAlone = Alone(HORROR_CONTENT_DIR, 3, "LoadingFlowTest", true);
    const std::string smallAlone = Alone(small.dir, 4, "Menu", false);

    TracedWorld game(HORROR_CONTENT_DIR, 3, "LoadingFlowTest");
    AddRoller(game.world);
    TracedWorld other(small.dir, 4, "Menu");
    UserSettings::SetGameMode(other.world, EGameMode::Dark);
    for (int i = 0; i < kFrames; ++i) {
        game.world.Frame(0.02f);
        other.world.Frame(0.02f);
    }
    EXPECT_EQ(game.out.str(), gameAlone);
    EXPECT_EQ(other.out.str(), smallAlone);

    // Both reached their game scenes, each with a bus and a loading screen of its own.
    ASSERT_NE(game.world.scenes().FindLoaded("House"), nullptr);
    ASSERT_NE(other.world.scenes().FindLoaded("Game"), nullptr);
    ASSERT_TRUE(Messages::Exists(game.world) && Messages::Exists(other.world));
    EXPECT_NE(Messages::In(game.world), Messages::In(other.world));
    ASSERT_TRUE(SceneLoadingScreen::instance(game.world) && SceneLoadingScreen::instance(other.world));
    EXPECT_EQ(&SceneLoadingScreen::instance(other.world)->world(), &other.world);
    // Each world's messages and log lines are in its own trace only.
    EXPECT_NE(gameAlone.find(R"("sender":"roller")"), std::string::npos);
    EXPECT_EQ(gameAlone.find(R"("sender":"Scene/dice")"), std::string::npos);
    EXPECT_NE(smallAlone.find(R"("sender":"Scene/dice")"), std::string::npos);
    EXPECT_EQ(smallAlone.find(R"("sender":"roller")"), std::string::npos);
    EXPECT_NE(smallAlone.find("heads"), std::string::npos);

    EXPECT_EQ(game.world.layers().NameToLayer("Interact"), 8);
    EXPECT_EQ(other.world.layers().NameToLayer("Interact"), 12);
    EXPECT_EQ(UserSettings::GetGameMode(game.world), EGameMode::NotSet);
    EXPECT_EQ(UserSettings::GetGameMode(other.world), EGameMode::Dark);
}
