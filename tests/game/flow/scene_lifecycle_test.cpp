// Entering the game scene through the loading screen, opening it directly, and leaving it.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/bus/Messages.h"
#include "game/core/text/LocalizationManager.h"
#include "game/flow/GameScene.h"
#include "game/core/IScene.h"
#include "game/flow/SceneLoadingScreen.h"

using namespace game;

namespace {

// Points at the running test's log, because participants are created from scene JSON and cannot be
// handed one. It is null outside SetUp and TearDown, and Log then drops its entry.
std::vector<std::string>* g_Log = nullptr;

// Records when the scene initializes and starts it, so a test can compare the whole sequence
// across objects as one list of strings.
struct Participant : BaseBehaviour, ISceneObject {
    // Read from the scene JSON and handed back by IsReadyForActivation. An object that leaves the
    // field out, as "frontend" does, keeps true and never holds up the start.
    bool ready = true;
    void Initialize(IScene*) override { Log("init"); }
    void Start(IScene*) override { Log("start"); }
    bool IsReadyForActivation() const override { return ready; }
    void Reflect(engine::Fields& f) override {
        BaseBehaviour::Reflect(f);
        f.Field("ready", ready);
    }
    // Entries join object name and event, so "director" being initialized gives "director.init".
    void Log(const char* what) {
        if (g_Log) g_Log->push_back(gameObject().GetName() + "." + what);
    }
};
// The constant exists for its initializer, which runs before main and so makes "TestParticipant"
// known before any test loads a scene that names it.
const bool registered = engine::ComponentRegistry::Program().Add<Participant>("TestParticipant");

// A throwaway content folder on disk. Tests declare it before their World, so the World is
// destroyed first and the files outlast it. The folder name holds only the process id, so two of
// these must not be alive at once in one process: they would share a folder.
struct Content {
    std::filesystem::path dir;
    // The text is spliced into Game.json without quotes, so it has to be a JSON literal such as
    // true or false.
    explicit Content(const char* gameReady = "true") {
        dir = std::filesystem::temp_directory_path() / ("horror_lifecycle_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Scenes");
        std::filesystem::create_directories(dir / "Prefabs");
        // Uses the game's own prefab, so the fade times and percentages checked below are those of
        // the real screen. copy_file throws if the target already exists, which is why the
        // destructor has to clear the folder before the next Content.
        std::filesystem::copy_file(std::filesystem::path(HORROR_CONTENT_DIR) / "Prefabs/LoadingScreen.json",
                                   dir / "Prefabs/LoadingScreen.json");
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // World reads it. The same holds for the other files written this way.
        std::ofstream(dir / "Scenes/Menu.json")
            << R"({"objects":[{"name":"scene","components":[{"type":"StartScene"},
            {"type":"LoadSceneOnStart","sceneName":"Game","loadingScreen":"Prefabs/LoadingScreen"}]}]})";
        // "frontend" is inactive on purpose: it shows that initialization and start reach inactive
        // objects too. Only "director" takes the gameReady value.
        std::ofstream(dir / "Scenes/Game.json")
            << std::string(R"({"objects":[{"name":"Scene","components":[{"type":"GameScene"}],
            "children":[{"name":"director","components":[{"type":"TestParticipant","ready":)") +
                   gameReady + R"(}]},
                        {"name":"frontend","active":false,"components":[{"type":"TestParticipant"}]}]}]})";
        std::ofstream(dir / "Scenes/StartScreen.json")
            << R"({"objects":[{"name":"scene","components":[{"type":"StartScene"}]}]})";
    }
    ~Content() { std::filesystem::remove_all(dir); }
};

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { g_Log = &log; }
    void TearDown() override { g_Log = nullptr; }
};

// Gives null until the world has a loading screen, so the frame loop below tests the result before
// using it.
SceneLoadingScreen* Screen(const engine::World& world) {
    return SceneLoadingScreen::instance(world);
}

} // namespace

TEST_F(LifecycleTest, TheLoadingScreenCoversBeforeTheNewSceneActivatesThenStartsIt) {
    Content content;
    engine::World world({.contentDir = content.dir});
    ASSERT_TRUE(world.scenes().LoadNow("Menu"));
    int frames = 0;
    bool sawGame = false;
    float alphaBefore = 0;
    std::vector<std::string> shown; // each text the status takes, in order
    // Stops at the last expected entry. The cap of 200 frames turns a load that hangs into a
    // failed check instead of an endless loop, and log.empty() guards the call to back().
    while (frames < 200 && (log.empty() || log.back() != "frontend.start")) {
        // Taken before the frame runs, because the scene can appear during that frame. What counts
        // is how opaque the screen already was when the frame began.
        if (Screen(world)) alphaBefore = Screen(world)->status->alpha();
        world.Frame(0.02f);
        ++frames;
        // Adds a text only when it differs from the last one, so many frames at "44%" leave a
        // single entry.
        if (Screen(world) && (shown.empty() || shown.back() != Screen(world)->status->text))
            shown.push_back(Screen(world)->status->text);
        if (!sawGame && world.scenes().FindLoaded("Game")) {
            sawGame = true;
            EXPECT_GE(alphaBefore, 1.f) << "the game scene showed before the screen was covered";
            EXPECT_TRUE(Messages::Exists(world)); // the bus came up when the scene root started
        }
    }
    ASSERT_TRUE(sawGame);
    // The percentage follows the load from nothing, and says 100 % only when the scene can start.
    EXPECT_EQ(shown, (std::vector<std::string>{"0%", "44%", "80%", "100%"})); // ready once initialized
    // Initialized once in hierarchy order (inactive ones too), started in the same order after the fade.
    EXPECT_EQ(log, (std::vector<std::string>{"director.init", "frontend.init", "director.start",
                                             "frontend.start"}));
    // The finished screen is switched off, not destroyed: instance still finds it, which is what
    // lets the second load reuse it.
    EXPECT_FALSE(Screen(world)->gameObject().activeSelf());
    EXPECT_LE(Screen(world)->status->alpha(), 0.f);
    // Game.json has a single top-level object, and it carries the GameScene, so index 0 is enough.
    auto* game = world.scenes().activeScene()->rootObjects()[0]->GetComponent<GameScene>();
    EXPECT_EQ(game->startSceneName(), "Menu");
    // 0.8 s in, 0.8 s out at the default speed, plus a frame or two of loading.
    EXPECT_GE(frames, 80);
    // Two fades of 0.8 s at 0.02 s a frame take 40 + 40 = 80 frames, which leaves at most six for
    // loading and starting.
    EXPECT_LE(frames, 86);

    // A second load reuses the same loading screen object.
    SceneLoadingScreen* first = Screen(world);
    // Passes the existing screen's own object as the loading screen. The screen must be active
    // again at once, before any frame runs.
    SceneLoadingScreen::LoadScene("Game", Screen(world)->gameObject(), "Game");
    EXPECT_EQ(Screen(world), first);
    EXPECT_TRUE(Screen(world)->gameObject().activeSelf());
    // Without this the four entries of the first load would end the loop below immediately. Two
    // participants with init and start each make four again.
    log.clear();
    for (int i = 0; i < 200 && log.size() < 4; ++i)
        world.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"director.init", "frontend.init", "director.start",
                                             "frontend.start"}));
    std::vector<SceneLoadingScreen*> screens;
    world.FindObjectsOfType(screens, true);
    EXPECT_EQ(screens.size(), 1u);
    world.scenes().UnloadAll();
}

// Each case writes one broken menu or prefab and expects an error that leads an author to the
// file, object and field at fault.
TEST_F(LifecycleTest, LevelDataThatCannotLeadAnywhereIsBadContent) {
    const std::string fading = R"("animationSpeed": 1.25)";
    // Starts with a comma because it is appended right after the sceneName value. An empty string
    // in its place leaves the field out and the JSON still valid.
    const char* screen = R"(,"loadingScreen":"Prefabs/LoadingScreen")";
    struct Case {
        const char* sceneName;
        const char* fade;   // the loading screen's animationSpeed
        const char* screen; // the loading screen field, as written
        bool atLoad;        // refused as the menu loads, not on its first frame
        // Every one of these must occur somewhere in the error text; their order does not matter.
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {"Nowhere",
         "1.25",
         screen,
         true,
         {"Menu.json", "object 'scene'", "LoadSceneOnStart", "field 'sceneName'", "'Nowhere'"}},
        {"../Game", "1.25", screen, true, {"Menu.json", "field 'sceneName'", "refused"}},
        {"Game", "1.25", "", true, {"Menu.json", "field 'loadingScreen'"}},
        {"Game",
         "0",
         screen,
         true,
         {"LoadingScreen.json", "object 'LoadingScreen'", "field 'animationSpeed'", "above 0"}},
        {"Game", "-2", screen, true, {"LoadingScreen.json", "field 'animationSpeed'"}},
        // A "screen" that would start a load with itself: refused before its copy ever starts.
        {"Game",
         "1.25",
         R"(,"loadingScreen":"Prefabs/Menu")",
         false,
         {"Prefabs/Menu", "no VRN_LoadingScreen"}},
    };
    for (const Case& c : cases) {
        Content content;
        // One object serves twice: wrapped in "objects" as the Menu scene, and bare as the prefab
        // Prefabs/Menu. The last case names that prefab as its loading screen, so the screen would
        // itself carry a LoadSceneOnStart.
        const std::string menu =
            R"({"name":"scene","components":[{"type":"StartScene"},{"type":"LoadSceneOnStart",
               "sceneName":")" +
            std::string(c.sceneName) + "\"" + c.screen + "}]}";
        std::ofstream(content.dir / "Scenes/Menu.json") << R"({"objects":[)" << menu << "]}";
        std::ofstream(content.dir / "Prefabs/Menu.json") << menu;
        std::ifstream in(content.dir / "Prefabs/LoadingScreen.json");
        std::string prefab((std::istreambuf_iterator<char>(in)), {});
        // The replacement needs the exact text of the shipped prefab. If that text changes, this
        // stops the test here, before replace is called with npos and throws.
        ASSERT_NE(prefab.find(fading), std::string::npos);
        prefab.replace(prefab.find(fading), fading.size(), std::string(R"("animationSpeed": )") + c.fade);
        std::ofstream(content.dir / "Prefabs/LoadingScreen.json", std::ios::trunc) << prefab;

        engine::World world({.contentDir = content.dir});
        EXPECT_EQ(world.scenes().LoadNow("Menu"), !c.atLoad) << c.sceneName;
        // A menu that loads without error shows its fault only once its components start, which
        // takes a frame.
        if (!c.atLoad) world.Frame(0.02f);
        for (const char* m : c.mentions)
            EXPECT_NE(world.contentError().find(m), std::string::npos)
                << c.sceneName << ": " << world.contentError();
        world.scenes().UnloadAll();
    }
}

TEST_F(LifecycleTest, AParticipantThatIsNeverReadyKeepsTheScreenCovered) {
    // Only "director" is unready; "frontend" keeps its default of true. One unready participant is
    // enough to hold back the start of both.
    Content content("false");
    engine::World world({.contentDir = content.dir});
    ASSERT_TRUE(world.scenes().LoadNow("Menu"));
    // 300 frames are 6 s, far longer than the 0.8 s fade, so a missing start cannot be put down to
    // too little time.
    for (int i = 0; i < 300; ++i)
        world.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"director.init", "frontend.init"}));
    EXPECT_TRUE(Screen(world)->gameObject().activeSelf());
    EXPECT_GE(Screen(world)->status->alpha(), 1.f);
    EXPECT_EQ(Screen(world)->status->text, "90%") << "loaded and initialized, but never ready to start";
    world.scenes().UnloadAll();
}

TEST_F(LifecycleTest, AGameSceneOpenedDirectlyStartsItselfAndLeavesForTheStartScreen) {
    Content content;
    std::filesystem::create_directories(content.dir / "Resources/Texts");
    std::ofstream(content.dir / "Resources/Texts/de.txt") << "1 Weiter\n";
    engine::World world({.contentDir = content.dir});
    // Set before the first frame, since the scene root picks the language when it starts.
    world.platform().SetLanguage("de");
    ASSERT_TRUE(world.scenes().LoadNow("Game"));
    world.Frame(0.02f); // root starts: bus, then initialization
    EXPECT_EQ(log, (std::vector<std::string>{"director.init", "frontend.init"}));
    // The player's language, as the start scene would have loaded it.
    EXPECT_EQ(LocalizationManager::Of(world).GetText(1), "Weiter");
    world.Frame(0.02f);
    // The second frame adds the two starts to the two inits; no loading screen takes part.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_TRUE(Messages::Exists(world));
    // The DEBUG difficulty is asked for, but with no game mode chosen nothing is stored.
    EXPECT_FALSE(world.prefs().HasKey("DifficultyNormalMode"));
    EXPECT_FALSE(world.prefs().HasKey("DifficultyDarkMode"));

    auto* game = world.scenes().activeScene()->rootObjects()[0]->GetComponent<GameScene>();
    game->FinishGame(true, false);
    // 299 frames of 0.02 s are 5.98 s, just short of the 6 s. The two frames after the check bring
    // it to 6.02 s, by which time the scene must have changed.
    for (int i = 0; i < 299; ++i)
        world.Frame(0.02f);
    EXPECT_EQ(world.scenes().activeScene()->name(), "Game"); // the result stays up for 6 s
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(world.scenes().activeScene()->name(), "StartScreen");
    EXPECT_FALSE(Messages::Exists(world)); // the bus went with the game scene
}

// The program's controller choice decides the start screen, with or without an input controller
// in the scene and before any frontend exists.
TEST_F(LifecycleTest, LeavingTheGameTakesTheStartScreenOfTheController) {
    Content content;
    // Content writes only StartScreen.json, so the gamepad case on the small scene needs this
    // second target.
    std::ofstream(content.dir / "Scenes/NintendoStartScene.json")
        << R"({"objects":[{"name":"scene","components":[{"type":"StartScene"}]}]})";
    const struct {
        std::filesystem::path dir;
        const char* scene;
        const char* controller;
        const char* startScene;
    } cases[] = {
        {content.dir, "Game", "", "StartScreen"},
        {content.dir, "Game", "gamepad", "NintendoStartScene"},
        {HORROR_CONTENT_DIR, "House", "", "StartScreen"}, // the level says touch
        {HORROR_CONTENT_DIR, "House", "gamepad", "NintendoStartScene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.controller);
        engine::World world({.contentDir = c.dir});
        world.platform().SetController(c.controller);
        ASSERT_TRUE(world.scenes().LoadNow(c.scene));
        world.Frame(0.02f);
        // As in the direct opening above, the first frame initializes and the second starts, so
        // FinishGame is called on a scene that is running.
        world.Frame(0.02f);
        auto* game = world.scenes().activeScene()->rootObjects()[0]->GetComponent<GameScene>();
        // With true as the second argument the scene changes on the next frame, without the 6 s
        // wait seen with false.
        game->FinishGame(true, true);
        world.Frame(0.02f);
        EXPECT_EQ(world.scenes().activeScene()->name(), c.startScene);
        EXPECT_TRUE(world.contentError().empty()) << world.contentError();
        world.scenes().UnloadAll();
    }
}

TEST_F(LifecycleTest, TheHouseFindsAndInitializesItsInputController) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    ASSERT_TRUE(world.scenes().LoadNow("House"));
    world.Frame(0.02f);
    auto* game = world.scenes().activeScene()->rootObjects()[0]->GetComponent<GameScene>();
    // An assertion rather than an expectation, because the lines below dereference the controller.
    ASSERT_NE(game->GetInputController(), nullptr);
    EXPECT_EQ(game->GetInputController()->Type(), EControllerType::Touchpad);
    EXPECT_EQ(game->GetInputController()->GetHorizontalLookAxisName(), "HorizontalLook");
    EXPECT_TRUE(world.contentError().empty()) << world.contentError();
    world.scenes().UnloadAll();
}
