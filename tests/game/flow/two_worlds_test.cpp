// Two worlds alive in one process, with different content, stepped frame by frame side by side:
// each keeps its own trace, bus, random source, layer names, loading screen, game mode, texts and
// settings, so either one's trace is the same bytes as when it runs alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/trace/Trace.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/Ranges.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/core/text/LocalizationManager.h"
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

// Tells the log, every tenth frame, what its world's texts and settings say: the language, a
// text, and the labels of two difficulties in that language.
struct TextsReader : BaseBehaviour {
    int textID = 801;
    int frames = 0;
    void OnUpdate() override {
        if (frames++ % 10 != 0) return;
        const LocalizationManager& texts = LocalizationManager::Of(world());
        const GameSettings& settings = SettingsManager::Of(world()).GameSettings();
        std::string line = "language '" + texts.currentLanguage() + "' text '" + texts.GetText(textID) + "'";
        for (EDifficulty d : {EDifficulty::Easy, EDifficulty::Hard})
            if (const DifficultySettings* s = settings.GetDifficultySettings(d))
                line += " " + std::string(engine::EnumName(d)) + " " + std::to_string(s->LabelID) + " '" +
                        texts.GetText(s->LabelID) + "'";
        engine::log::Info(world(), line);
    }
    void Reflect(engine::Fields& f) override {
        BaseBehaviour::Reflect(f);
        f.Field("textID", textID);
    }
};
const bool readerRegistered = engine::ComponentRegistry::Program().Add<TextsReader>("TestTextsReader");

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
    TracedWorld(const std::filesystem::path& content, uint64_t seed, const char* scene,
                const char* language = nullptr)
        : world({.contentDir = content, .seed = seed, .trace = &trace}) {
        if (language) world.platform().SetLanguage(language); // as --language does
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

// The small game with texts and settings of its own: the test fixtures' "lf" texts as its German
// and the fixtures' lookup records as its settings asset; its game scene reads both.
void GiveTextsAndSettings(const std::filesystem::path& dir) {
    const std::filesystem::path fixtures(HORROR_FIXTURES_DIR);
    std::filesystem::create_directories(dir / "Resources/Texts");
    std::filesystem::create_directories(dir / "Resources/Settings");
    std::filesystem::copy_file(fixtures / "texts/Resources/Texts/lf.txt", dir / "Resources/Texts/de.txt");
    std::filesystem::copy_file(fixtures / "settings/Resources/Settings/Lookups.json",
                               dir / "Resources/Settings/GameSettings.json");
    std::ofstream(dir / "Scenes/Game.json")
        << R"({"objects":[{"name":"Scene","components":[{"type":"GameScene"}],
        "children":[{"name":"reader","components":[{"type":"TestTextsReader","textID":2}]}]}]})";
}

// A reader kept across the world's scene loads.
void AddReader(engine::World& world) {
    engine::GameObject* go = world.CreateObject("reader");
    go->AddComponent<TextsReader>();
    world.DontDestroyOnLoad(*go);
}

std::string AloneIn(const std::filesystem::path& content, uint64_t seed, const char* scene,
                    const char* language, void (*setup)(engine::World&)) {
    TracedWorld run(content, seed, scene, language);
    if (setup) setup(run.world);
    for (int i = 0; i < kFrames; ++i)
        run.world.Frame(0.02f);
    return run.out.str();
}

std::string Alone(const std::filesystem::path& content, uint64_t seed, const char* scene, bool roller) {
    return AloneIn(content, seed, scene, nullptr, roller ? AddRoller : nullptr);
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

TEST(TwoWorlds, EachReadsItsOwnLanguageAndSettingsFromItsOwnContent) {
    SmallContent small;
    GiveTextsAndSettings(small.dir);
    const std::string gameAlone = AloneIn(HORROR_CONTENT_DIR, 3, "LoadingFlowTest", "ru", AddReader);
    const std::string smallAlone = AloneIn(small.dir, 4, "Menu", "de", nullptr);

    TracedWorld game(HORROR_CONTENT_DIR, 3, "LoadingFlowTest", "ru");
    AddReader(game.world);
    TracedWorld other(small.dir, 4, "Menu", "de");
    for (int i = 0; i < kFrames; ++i) {
        game.world.Frame(0.02f);
        other.world.Frame(0.02f);
    }
    EXPECT_EQ(game.out.str(), gameAlone);
    EXPECT_EQ(other.out.str(), smallAlone);
    EXPECT_TRUE(game.world.contentError().empty()) << game.world.contentError();
    EXPECT_TRUE(other.world.contentError().empty()) << other.world.contentError();

    // Each start scene loaded its platform's language from its own content, and each world read
    // its own settings asset.
    ASSERT_NE(game.world.scenes().FindLoaded("House"), nullptr);
    ASSERT_NE(other.world.scenes().FindLoaded("Game"), nullptr);
    const LocalizationManager& gameTexts = LocalizationManager::Of(game.world);
    const LocalizationManager& otherTexts = LocalizationManager::Of(other.world);
    EXPECT_NE(&gameTexts, &otherTexts);
    EXPECT_EQ(gameTexts.currentLanguage(), "ru");
    EXPECT_EQ(otherTexts.currentLanguage(), "de");
    EXPECT_EQ(gameTexts.GetText(801), "Играть");
    EXPECT_EQ(otherTexts.GetText(801), "");
    EXPECT_EQ(otherTexts.GetText(2), "two");
    const SettingsManager& gameSettings = SettingsManager::Of(game.world);
    const SettingsManager& otherSettings = SettingsManager::Of(other.world);
    EXPECT_NE(&gameSettings, &otherSettings);
    ASSERT_TRUE(gameSettings.IsLoaded() && otherSettings.IsLoaded());
    EXPECT_EQ(gameSettings.GameSettings().GetDifficultySettings(EDifficulty::Easy)->LabelID, 103);
    EXPECT_EQ(otherSettings.GameSettings().GetDifficultySettings(EDifficulty::Easy)->LabelID, 3);

    // What each read is in its own trace only.
    EXPECT_NE(gameAlone.find("language 'ru' text 'Играть' Easy 103"), std::string::npos);
    EXPECT_EQ(gameAlone.find("language 'de'"), std::string::npos);
    EXPECT_NE(smallAlone.find("language 'de' text 'two' Easy 3 'three' Hard 7 ''"), std::string::npos);
    EXPECT_EQ(smallAlone.find("language 'ru'"), std::string::npos);
}
