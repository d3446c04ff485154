// The gamepad menus: the input delay, the mode choice and its animation, the difficulty toggles
// and the focus that is always held.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "engine/data/Prefab.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Extensions.h"
#include "game/core/settings/UserSettings.h"
#include "game/ui/GamepadLoadingScreen.h"
#include "game/ui/GamepadStartScreen.h"
#include "game/ui/GamepadViews.h"
#include "game/ui/Frontend.h"

using namespace game;

namespace {

// Runs the gamepad menus and the gamepad loading screen in a real World: buttons are pressed,
// frames of a fixed length are stepped, and then the focus, the open views and the stored settings
// are read back. One helper builds a small menu tree in code and opens its main menu; the other
// loads a prefab over a scene written to a temporary directory. Delays are counted in frames of
// 0.02 s, so 15 frames are 0.3 s, just past the quarter second in which a newly opened view
// ignores input.
constexpr float kFrame = 0.02f;

struct ConsoleWorld {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    Frontend* frontend = nullptr;
    GamepadStartScreen* screen = nullptr;
    GamepadMainMenuView* menu = nullptr;
    GamepadModeSelectionView* modes = nullptr;
    GamepadDifficultyView* difficulty = nullptr;

    engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        return world.CreateObject(name, &parent->transform());
    }
    // The Image goes on before T, so the button or toggle already has a graphic on its object when
    // it is added.
    template <class T>
    T* Widget(engine::GameObject* parent, const char* name) {
        engine::GameObject* go = Child(parent, name);
        go->AddComponent<engine::ui::Image>();
        return go->AddComponent<T>();
    }
    // The whole tree has to stand before the frontend is initialized. The names matter as well:
    // the tests look toggles up by them and compare the focus with them.
    ConsoleWorld() {
        engine::GameObject* root = world.CreateObject("Frontend");
        frontend = root->AddComponent<Frontend>();
        screen = Child(root, "Screen")->AddComponent<GamepadStartScreen>();
        menu = Child(root, "Menu")->AddComponent<GamepadMainMenuView>();
        engine::GameObject* m = Child(root, "Modes");
        modes = m->AddComponent<GamepadModeSelectionView>();
        Widget<engine::ui::Button>(m, "ButtonNormalMode");
        Widget<engine::ui::Button>(m, "ButtonDarkMode");
        engine::GameObject* d = Child(root, "Difficulty");
        difficulty = d->AddComponent<GamepadDifficultyView>();
        Child(d, "TextDescription")->AddComponent<engine::ui::Text>();
        for (const char* n :
             {"TogglePractice", "ToggleEasy", "ToggleNormal", "ToggleHard", "ToggleExtraLocks"})
            Widget<engine::ui::Toggle>(d, n);
        // Initializing closes every view, so the main menu can only be shown afterwards. Showing
        // it starts its input delay, which is still running when a test begins.
        frontend->Initialize(nullptr);
        frontend->Show<GamepadMainMenuView>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }
    // Takes two frames, 0.04 s, which count towards any delay still running. The release gets its
    // own frame so that the next tap of the same button is a new press.
    void Tap(const char* button) {
        const auto id = world.input().FindButton(button);
        world.input().PressButton(id);
        Frames(1);
        world.input().ReleaseButton(id);
        Frames(1);
    }
    std::string Focused() {
        engine::GameObject* go = world.ui().selected();
        return go ? go->GetName() : "(none)";
    }
    // Searches under the difficulty view only, and callers use the result unchecked, so the name
    // has to be one of the five toggles made there.
    engine::ui::Toggle* Toggle(const char* name) {
        return ComponentLookupExtensions::FindNamedInChildren<engine::ui::Toggle>(difficulty, name, true);
    }
};

TEST(GamepadViews, InputWaitsAQuarterSecondAfterOpeningThenTheModeAnimatesIntoTheDifficulty) {
    ConsoleWorld w;
    w.Tap("Submit"); // pressed within the delay: ignored
    EXPECT_TRUE(w.menu->IsOpened());
    // With the two frames of the tap this makes 0.34 s since the menu opened, so the next Submit
    // counts.
    w.Frames(15);
    w.Tap("Submit");
    ASSERT_TRUE(w.modes->IsOpened());
    w.Tap("NormalMode");
    EXPECT_FALSE(w.modes->IsWaitingForNextView()) << "the press that opened the view does not act in it";
    w.Frames(15);
    w.Tap("NormalMode");
    EXPECT_TRUE(w.modes->IsWaitingForNextView());
    // The mode is stored at the choice itself, while the animation still runs and the difficulty
    // view is not open yet.
    EXPECT_EQ(UserSettings::GetGameMode(w.world), EGameMode::Normal);
    w.Tap("Cancel"); // during the animation: nothing
    EXPECT_TRUE(w.modes->IsOpened());
    // 105 frames are 2.1 s; with the frames of the two taps before them that passes the 2 s
    // animation by less than 0.2 s.
    w.Frames(105);
    EXPECT_TRUE(w.difficulty->IsOpened()) << "2 s after the choice";
    EXPECT_EQ(w.Focused(), "ToggleEasy") << "the normal mode's stored default is on and focused";
    EXPECT_TRUE(w.Toggle("ToggleEasy")->isOn);

    // The difficulty view has its own input delay and opened only a moment ago; without these
    // frames the Cancel could fall inside it.
    w.Frames(15);
    w.Tap("Cancel");
    ASSERT_TRUE(w.modes->IsOpened());
    EXPECT_EQ(w.Focused(), "ButtonNormalMode") << "back to the mode chosen before";
}

TEST(GamepadViews, TheDpadMovesTheModeFocusOnlyPastItsDeadZone) {
    ConsoleWorld w;
    w.frontend->Show<GamepadModeSelectionView>();
    w.Frames(15);
    const auto axis = w.world.input().FindAxis("DpadX");
    struct Case {
        float x;
        const char* focused;
    };
    // The push inside the dead zone comes first, while nothing is focused. After the other two a
    // focus would already be there, and "(none)" could not show that the push was ignored.
    for (const Case c :
         {Case{0.05f, "(none)"}, Case{0.5f, "ButtonDarkMode"}, Case{-0.5f, "ButtonNormalMode"}}) {
        w.world.input().SetAxisOverride(axis, c.x);
        w.Frames(1);
        EXPECT_EQ(w.Focused(), c.focused) << c.x;
    }
    w.world.input().ClearAxisOverride(axis);
}

TEST(GamepadViews, TheDifficultyFollowsTheFocusAndHideFlipsTheExtraLocks) {
    ConsoleWorld w;
    // Set before the view is shown, because the opening picks the focus from the stored mode:
    // ToggleNormal for dark, where the normal mode gave ToggleEasy.
    UserSettings::SetGameMode(w.world, EGameMode::Dark);
    w.frontend->Show<GamepadDifficultyView>();
    EXPECT_EQ(w.Focused(), "ToggleNormal") << "the dark mode's default";
    w.Frames(15);
    // Only the focus is moved; the frame after it lets the view switch the toggle on and store the
    // difficulty.
    w.world.ui().SetSelected(&w.Toggle("ToggleHard")->gameObject());
    w.Frames(1);
    EXPECT_TRUE(w.Toggle("ToggleHard")->isOn);
    EXPECT_EQ(UserSettings::GetDifficulty(w.world), EDifficulty::Hard);
    // Read first, since the button flips whatever is stored and the test needs no particular
    // starting value.
    const bool locks = UserSettings::GetExtraLocks(w.world);
    w.Tap("Hide");
    EXPECT_EQ(UserSettings::GetExtraLocks(w.world), !locks);
    EXPECT_EQ(w.Toggle("ToggleExtraLocks")->isOn, !locks);

    // With the focus taken away, one frame brings it back to the toggle that is on, Hard, and not
    // to the mode's default.
    w.world.ui().SetSelected(nullptr);
    w.Frames(1);
    EXPECT_EQ(w.Focused(), "ToggleHard") << "the focus is always held";
}

// The shipped content with one small game scene of its own, loaded behind the gamepad loading
// screen until it waits for its start.
struct GamepadLoading {
    // The process id keeps test programs running side by side apart. Within one process the path
    // is the same each time, so one instance has to be gone before the next is made.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("horror_pad_loading_" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    std::shared_ptr<engine::Prefab> prefab;

    GamepadLoading() {
        // Scenes is a real directory and everything else a link to the shipped content. Were
        // Scenes linked too, the small Game.json would be written into the shipped files.
        std::filesystem::create_directories(dir / "Scenes");
        for (const auto& entry : std::filesystem::directory_iterator(HORROR_CONTENT_DIR))
            if (entry.path().filename() != "Scenes")
                std::filesystem::create_directory_symlink(entry.path(), dir / entry.path().filename());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the world is made.
        std::ofstream(dir / "Scenes/Game.json") << R"({"objects":[{"name":"Scene","components":[{"type":"GameScene"}]}]})";
        world = std::make_unique<engine::World>(engine::WorldDef{.contentDir = dir});
        std::string error;
        prefab = world->assets().Load<engine::Prefab>("Prefabs/NintendoLoadingScreen", error);
        EXPECT_TRUE(prefab) << error;
    }
    // The world goes first, while its content directory still exists. remove_all deletes the links
    // themselves and does not follow them, so the shipped content stays.
    ~GamepadLoading() {
        world.reset();
        std::filesystem::remove_all(dir);
    }
    // Steps at most 200 frames, 4 s, and stops as soon as the screen waits. It may return null or
    // a screen that is not waiting yet, so the caller checks both.
    GamepadLoadingScreen* WaitForStart() {
        GamepadLoadingScreen::LoadScene(*world, "Game", *prefab, "NintendoStartScene");
        GamepadLoadingScreen* screen = GamepadLoadingScreen::instance(*world);
        for (int i = 0; i < 200 && screen && !screen->IsWaitingForStart(); ++i)
            world->Frame(kFrame);
        return screen;
    }
};

TEST(GamepadLoadingScreen, TheRoundStartsOnAnyButtonAsTheScreenSays) {
    using engine::input::GamepadButton;
    const struct {
        const char* what;
        void (*press)(engine::input::Input&);
    } cases[] = {
        {"Submit", [](engine::input::Input& in) { in.SetGamepadButton(GamepadButton::A, true); }},
        {"Cancel", [](engine::input::Input& in) { in.SetGamepadButton(GamepadButton::B, true); }},
        {"a button mapped to nothing", [](engine::input::Input& in) { in.SetGamepadButton(GamepadButton::Back, true); }},
        {"a shoulder", [](engine::input::Input& in) { in.SetGamepadButton(GamepadButton::RightShoulder, true); }},
        {"a key", [](engine::input::Input& in) { in.SetKey(engine::input::Key::Space, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, since a press starts the round and leaves no waiting screen
        // for the next.
        GamepadLoading l;
        GamepadLoadingScreen* screen = l.WaitForStart();
        ASSERT_TRUE(screen && screen->IsWaitingForStart());
        // The stick is pushed fully over and stays there, so the start that follows can only come
        // from the button or key.
        l.world->input().SetGamepadAxis(engine::input::GamepadAxis::LeftX, 1);
        l.world->Frame(kFrame);
        EXPECT_TRUE(screen->IsWaitingForStart()) << "a stick is no button";
        c.press(l.world->input());
        l.world->Frame(kFrame);
        EXPECT_FALSE(screen->IsWaitingForStart());
        EXPECT_FALSE(screen->gameObject().activeSelf()) << "the screen gives way to the round";
    }
}

} // namespace
