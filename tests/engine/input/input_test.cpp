/*
 * Steps the input system frame by frame and checks what it reports: buttons and keys going down,
 * held and going up, axes, sticks, UI actions and the cursor. Events come by two roads: a JSON
 * script whose actions are due at a frame or a time, or FnBackend, which runs a test's own
 * function at each poll. Both take effect inside world.Frame, so a test sets up its script or
 * backend first, then steps frames and reads world.input() after each. The last test runs the
 * built program and judges it by its exit code and saved preferences.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"

using engine::Vec2;
using engine::World;
using namespace engine::input;

namespace {

// The content directory supplies the button and axis mapping that the tests rely on. Each call
// builds a separate world, so no held key or mapping passes from one test to the next.
World MakeWorld() {
    return World({.contentDir = HORROR_CONTENT_DIR});
}

// A backend that runs a test's function each frame, for device events a script cannot make.
struct FnBackend final : Backend {
    // May be left empty, in which case a frame brings no events. The number passed in is 1 for the
    // first call of world.Frame.
    std::function<void(Input&, long)> poll;
    bool locked = false, visible = true;
    void Poll(Input& in, long frame, double) override {
        if (poll) poll(in, frame);
    }
    // Keeps the last state it was given, for the cursor test to read back.
    void ApplyCursor(bool l, bool v) override { locked = l, visible = v; }
};

// A failed ASSERT returns from this helper only and the calling test runs on, so a bad script
// shows up as this failure followed by those of the frames.
void Script(World& world, const std::string& text) {
    std::string error;
    ASSERT_TRUE(LoadScriptText(world, text, "test.json", error)) << error;
}

TEST(InputConfig, ContentFileHasEveryNameTheGameReads) {
    World world = MakeWorld();
    Input& in = world.input();
    EXPECT_EQ(in.configError(), "");
    // The lookups are by name, so a button renamed in the content file without its readers fails
    // here rather than going silent in the game.
    for (const char* b : {"Submit", "Cancel", "Interact", "Hide", "Drop", "Disarm", "WeaponShoot",
                          "PauseMenu", "Crouch", "NormalMode", "DarkMode"})
        EXPECT_TRUE(in.FindButton(b)) << b;
    for (const char* a : {"DpadX", "LookX", "LookY", "Mouse X", "Mouse Y", "RightTrigger", "LeftTrigger",
                          "Horizontal", "Vertical"})
        EXPECT_TRUE(in.FindAxis(a)) << a;
    EXPECT_FALSE(in.FindButton("submit")); // names are exact
    // An id that was never looked up is valid to ask about: it reads as not held, and as 0 for an
    // axis.
    EXPECT_FALSE(in.GetButton(ButtonId{}));
    EXPECT_EQ(in.GetAxis(AxisId{}), 0.f);
}

TEST(InputConfig, BadMappingNamesFileAndPlace) {
    // Each pair is a mapping and a piece of the message it must produce, naming the entry by index
    // and, where known, by name. The number 1e39 is valid JSON and fits a double, but the largest
    // float is about 3.4e38. The 5000 nested brackets go far past the limit of 512 levels.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"buttons": [{"name": "Jump", "keys": ["Spacebar"]}]})",
         "input.json: buttons[0] \"Jump\": \"keys\": unknown key"},
        {R"({"buttons": [{"keys": ["A"]}]})", "input.json: buttons[0]: expected a \"name\""},
        {R"({"buttons": [{"name": "A"}, {"name": "A"}]})", "buttons[1] \"A\": a second button of that name"},
        {R"({"axes": [{"name": "LookX", "gamepadAxis": "RightZ"}]})",
         "axes[0] \"LookX\": \"gamepadAxis\": unknown"},
        {R"({"axes": [{"name": "LookX", "deadZone": 1.5}]})", "axes[0] \"LookX\": \"deadZone\""},
        {R"({"axes": [{"name": "LookX", "sensitivity": 2}]})",
         "axes[0] \"LookX\": unknown field \"sensitivity\""},
        {R"({"button": []})", "input.json: top level: unknown field \"button\""},
        {R"({"buttons": [)", "input.json: not valid JSON"},
        {R"({"buttons": [], "buttons": []})", "input.json: key 'buttons' appears twice"},
        {R"({"axes": [{"name": "LookX", "scale": 1e39}]})",
         "axes[0] \"LookX\": \"scale\": expected a number in the float range"},
        {R"({"buttons": )" + std::string(5000, '[') + std::string(5000, ']') + "}",
         "input.json: nested deeper than 512 levels"},
    };
    // All cases share one world, so Submit must survive the whole row of failed loads and not just
    // one.
    World world = MakeWorld();
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(world.input().LoadConfigText(text, "input.json", error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_TRUE(world.input().FindButton("Submit")) << "a failed load keeps the old mapping";
    }
}

TEST(InputScript, ButtonsGoDownStayHeldAndGoUp) {
    World world = MakeWorld();
    // The actions are not sorted by frame: those for frame 2 also stand after the one for frame 6.
    // Each must still come at its own frame.
    Script(world, R"({"actions": [
        {"frame": 2, "press": "Submit"}, {"frame": 4, "release": "Submit"},
        {"frame": 6, "tap": "Cancel"},
        {"frame": 2, "pressKey": "E"}, {"frame": 3, "releaseKey": "E"},
        {"frame": 2, "pressKey": "X"}, {"frame": 5, "releaseKey": "X"}]})");
    // Submit is pressed in frame 2 and released in 4, so it reads DH, then H, then U, and is no
    // longer held in the frame it goes up. A tap in frame 6 is down and held for that frame and
    // goes up in 7. Key E reaches Interact through the mapping, while X is read as a plain key.
    const ButtonId submit = world.input().FindButton("Submit"), cancel = world.input().FindButton("Cancel"),
                   interact = world.input().FindButton("Interact");
    // Each column is went down, held, went up: Submit, Cancel, Interact (key E), the X key.
    const char* expected[] = {"--- --- --- ---", "DH- --- DH- DH-", "-H- --- --U -H-", "--U --- --- -H-",
                              "--- --- --- --U", "--- DH- --- ---", "--- --U --- ---", "--- --- --- ---"};
    auto bits = [](bool down, bool held, bool up) {
        return std::string(down ? "D" : "-") + (held ? "H" : "-") + (up ? "U" : "-");
    };
    // Frames count from 1 and the table from 0, hence the index frame - 1. The eighth frame shows
    // that nothing lingers after the last release.
    for (int frame = 1; frame <= 8; ++frame) {
        world.Frame(0.02f);
        const Input& in = world.input();
        std::string got;
        for (ButtonId b : {submit, cancel, interact})
            got += bits(in.GetButtonDown(b), in.GetButton(b), in.GetButtonUp(b)) + " ";
        got += bits(in.GetKeyDown(Key::X), in.GetKey(Key::X), in.GetKeyUp(Key::X));
        EXPECT_EQ(got, expected[frame - 1]) << "frame " << frame;
    }
}

TEST(InputFeed, APressAndReleaseBetweenTwoFramesIsNotLost) {
    World world = MakeWorld();
    auto backend = std::make_unique<FnBackend>();
    backend->poll = [](Input& in, long frame) {
        // Both changes arrive in one poll, so comparing the held state before and after would show
        // nothing. The press and the release have to be recorded as they come in.
        if (frame == 2) {
            in.SetGamepadButton(GamepadButton::Start, true);
            in.SetGamepadButton(GamepadButton::Start, false);
        }
    };
    world.input().SetBackend(std::move(backend));
    const ButtonId pause = world.input().FindButton("PauseMenu");
    world.Frame(0.02f);
    world.Frame(0.02f);
    // Down and up are both true in this one frame although the button is not held, so code that
    // waits for a press must ask for down rather than held.
    EXPECT_TRUE(world.input().GetButtonDown(pause));
    EXPECT_TRUE(world.input().GetButtonUp(pause));
    EXPECT_FALSE(world.input().GetButton(pause));
    // A frame without events clears both marks, so the press is seen exactly once.
    world.Frame(0.02f);
    EXPECT_FALSE(world.input().GetButtonDown(pause) || world.input().GetButtonUp(pause));
}

TEST(InputFeed, ButtonHeldByTwoSourcesGoesUpWhenBothLetGo) {
    World world = MakeWorld();
    auto backend = std::make_unique<FnBackend>();
    // Return and the gamepad's A are both mapped to Submit. The button goes down with the first
    // source in frame 1. A joining in frame 2 is no new press, Return leaving in frame 3 is no
    // release, and only frame 4, when the last source lets go, counts as up.
    backend->poll = [](Input& in, long frame) {
        if (frame == 1) in.SetKey(Key::Return, true);
        if (frame == 2) in.SetGamepadButton(GamepadButton::A, true);
        if (frame == 3) in.SetKey(Key::Return, false);
        if (frame == 4) in.SetGamepadButton(GamepadButton::A, false);
    };
    world.input().SetBackend(std::move(backend));
    const ButtonId submit = world.input().FindButton("Submit");
    std::string downs, ups;
    for (int i = 0; i < 5; ++i) {
        world.Frame(0.02f);
        downs += world.input().GetButtonDown(submit) ? 'D' : '-';
        ups += world.input().GetButtonUp(submit) ? 'U' : '-';
    }
    EXPECT_EQ(downs, "D----");
    EXPECT_EQ(ups, "---U-");
}

// One frame per event: what went down counts once, whatever device or mapping it is; held, let
// go or moved counts not at all.
TEST(InputFeed, AnyButtonGoesDownForEveryDeviceAndOnlyOnThePress) {
    World world = MakeWorld();
    auto backend = std::make_unique<FnBackend>();
    // The presses fall in frames 2, 6, 7, 8 and 10, which gives the D marks in the string below.
    // Frame 5 pushes a stick and a trigger all the way and must not count, since those are axes.
    // In frame 7 one key goes up while a mouse button goes down, and the press still counts.
    backend->poll = [](Input& in, long frame) {
        switch (frame) {
        case 2: in.SetGamepadButton(GamepadButton::Back, true); break; // mapped to nothing
        case 4: in.SetGamepadButton(GamepadButton::Back, false); break;
        case 5: in.SetGamepadAxis(GamepadAxis::LeftX, 1); in.SetGamepadAxis(GamepadAxis::RightTrigger, 1); break;
        case 6: in.SetKey(Key::F7, true); break;
        case 7: in.SetKey(Key::F7, false); in.SetMouseButton(MouseButton::Right, true); break;
        // Pressed by its id, with no device behind it, and never released: the blanks in frames 9
        // and 11 show that a held button does not count again.
        case 8: in.PressButton(in.FindButton("Cancel")); break;
        case 9: in.SetMouseButton(MouseButton::Right, false); in.AddMouseMotion({30, 0}); break;
        case 10: // a press and release between two frames
            in.SetGamepadButton(GamepadButton::DpadLeft, true);
            in.SetGamepadButton(GamepadButton::DpadLeft, false);
            break;
        default: break;
        }
    };
    world.input().SetBackend(std::move(backend));
    std::string downs;
    for (int i = 0; i < 11; ++i) {
        world.Frame(0.02f);
        downs += world.input().anyButtonDown() ? 'D' : '-';
    }
    EXPECT_EQ(downs, "-D---DDD-D-");
}

TEST(InputAxes, MappedSourcesAndScriptedValues) {
    World world = MakeWorld();
    auto backend = std::make_unique<FnBackend>();
    backend->poll = [](Input& in, long frame) {
        // What lies beyond the dead zone is stretched back to the full range: 0.05 is inside it
        // and gives 0, while 0.55 gives (0.55 - 0.1) / 0.9 = 0.5.
        in.SetGamepadAxis(GamepadAxis::RightX, frame == 1 ? 0.05f : 0.55f); // dead zone 0.1
        in.SetGamepadAxis(GamepadAxis::LeftX, -0.3f);
        // The key is up in frame 1, so the stick alone decides there. In frame 2 both act on the
        // axis, and the larger magnitude wins instead of the two being added.
        in.SetKey(Key::D, frame == 2); // Horizontal: the key's 1 beats the stick's -0.18
        in.AddMouseMotion(Vec2(20, -10));
        in.SetGamepadAxis(GamepadAxis::RightTrigger, 2.f); // clamped to 1
    };
    world.input().SetBackend(std::move(backend));
    Input& in = world.input();
    world.Frame(0.02f);
    EXPECT_EQ(in.GetAxis("LookX"), 0.f);
    // The dead zone of this axis is 0.15, so -0.3 becomes -0.15 / 0.85, about -0.176: the sign is
    // kept and the size rescaled.
    EXPECT_NEAR(in.GetAxis("Horizontal"), -(0.3f - 0.15f) / 0.85f, 1e-6);
    // Motion is scaled by 0.1, so 20 and -10 pixels become 2 and -1.
    EXPECT_NEAR(in.GetAxis("Mouse X"), 2.f, 1e-6);
    EXPECT_NEAR(in.GetAxis("Mouse Y"), -1.f, 1e-6);
    EXPECT_EQ(in.GetAxis("RightTrigger"), 1.f);
    world.Frame(0.02f);
    EXPECT_NEAR(in.GetAxis("LookX"), 0.5f, 1e-6);
    EXPECT_EQ(in.GetAxis("Horizontal"), 1.f);
}

TEST(InputScript, AxisOverridesJoysticksLookPadAndUiActionsByFrameAndTime) {
    World world = MakeWorld();
    // This script is a bare list, where the earlier one wraps its list in an object under
    // "actions"; both forms load. An axis value holds until null takes the override away, and a
    // joystick until "release", but a look pad movement lasts only for its count of frames, or for
    // one frame if none is given.
    Script(world, R"([
        {"frame": 2, "axis": "LookX", "value": 0.75},
        {"frame": 4, "axis": "LookX", "value": null},
        {"time": 0.1, "joystick": [3, 4]},
        {"frame": 8, "joystick": "release"},
        {"frame": 3, "lookPad": [5, -2], "frames": 3},
        {"frame": 3, "lookPad": [1, 1]},
        {"frame": 5, "click": "scene/Canvas/Play"},
        {"frame": 5, "focus": "scene/Canvas/Quit"}])");
    Input& in = world.input();
    const AxisId lookX = in.FindAxis("LookX");
    for (int frame = 1; frame <= 9; ++frame) {
        world.Frame(0.02f);
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Set in frame 2 and lifted in frame 4, so the override covers 2 and 3. With no device
        // attached the axis then falls back to 0.
        EXPECT_EQ(in.GetAxis(lookX), frame == 2 || frame == 3 ? 0.75f : 0.f);
        // 0.1 s of real time have passed when frame 6 begins.
        const bool held = frame >= 6 && frame < 8;
        EXPECT_EQ(in.stickHeld(Stick::Move), held);
        // [3, 4] has length 5 and is scaled to length 1, which keeps its direction: (0.6, 0.8).
        EXPECT_EQ(in.stick(Stick::Move), held ? Vec2(0.6f, 0.8f) : Vec2(0, 0)); // clamped to the disc
        // The pad repeats (5, -2) in frames 3, 4 and 5. Frame 3 also has (1, 1), and movements in
        // the same frame add up to (6, -1).
        const Vec2 pad = frame == 3 ? Vec2(6, -1) : frame == 4 || frame == 5 ? Vec2(5, -2) : Vec2(0, 0);
        EXPECT_EQ(in.lookPadDelta(), pad);
        EXPECT_EQ(in.lookPadTouched(), frame >= 3 && frame <= 5);
        // ASSERT rather than EXPECT, because the lines below index into the list. Actions last for
        // one frame, so the other frames must show none.
        ASSERT_EQ(in.uiActions().size(), frame == 5 ? 2u : 0u);
        if (frame == 5) {
            EXPECT_EQ(in.uiActions()[0].kind, UiAction::Kind::Click);
            EXPECT_EQ(in.uiActions()[0].path, "scene/Canvas/Play");
            EXPECT_EQ(in.uiActions()[1].kind, UiAction::Kind::Focus);
        }
    }
}

// UI events reuse their slots from frame to frame: a slot that held a pointer press with pixels
// must not lend them to a later click by path, nor a longer path its tail to a shorter one.
TEST(InputUiActions, SlotsKeptAcrossFramesCarryNothingOver) {
    World world = MakeWorld();
    auto backend = std::make_unique<FnBackend>();
    backend->poll = [](Input& in, long frame) {
        if (frame == 1) {
            in.PushUiAction(
                {UiAction::Kind::PointerDown, "scene/Canvas/AVeryLongButtonName", true, {40, 30}});
            // Two drags in a row become one that holds the later position, (45, 31), so three
            // pushes leave two actions.
            in.PushUiAction({UiAction::Kind::Drag, {}, true, {41, 30}});
            in.PushUiAction({UiAction::Kind::Drag, {}, true, {45, 31}});
        }
        // The click lands in the first slot, which held a press at (40, 30) with a longer path the
        // frame before. This form gives no pixels, so hasPixels and pixels have to be reset, not
        // left as they were.
        if (frame == 2) in.PushUiAction(UiAction::Kind::Click, "scene/Canvas/Play");
    };
    world.input().SetBackend(std::move(backend));
    const Input& in = world.input();
    world.Frame(0.02f);
    ASSERT_EQ(in.uiActions().size(), 2u) << "moves in one frame fold into the last";
    EXPECT_EQ(in.uiActions()[1].pixels, Vec2(45, 31));
    world.Frame(0.02f);
    ASSERT_EQ(in.uiActions().size(), 1u);
    const UiAction& click = in.uiActions()[0];
    EXPECT_EQ(click.kind, UiAction::Kind::Click);
    EXPECT_EQ(click.path, "scene/Canvas/Play");
    EXPECT_FALSE(click.hasPixels);
    EXPECT_EQ(click.pixels, Vec2(0, 0));
    // Nothing is pushed in the third frame, so the click must be gone and not be delivered twice.
    world.Frame(0.02f);
    EXPECT_TRUE(in.uiActions().empty());
}

TEST(InputScript, BadScriptsNameFileAndAction) {
    // Messages name the action by its index from 0, while frames count from 1, so frame 0 is
    // refused. In the second case the first action is valid, yet the load as a whole fails and
    // points to actions[1].
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"frame": 1, "press": "Jump"}])", "s.json: actions[0]: unknown button \"Jump\""},
        {R"([{"frame": 1, "tap": "Submit"}, {"press": "Submit"}])",
         "actions[1]: expected one of \"frame\" or \"time\""},
        {R"([{"frame": 0, "press": "Submit"}])", "actions[0]: \"frame\": expected a number from 1"},
        {R"([{"frame": 1, "press": "Submit", "release": "Submit"}])",
         "actions[0]: expected exactly one action"},
        {R"([{"frame": 1, "axis": "Look"}])", "unknown axis \"Look\""},
        {R"([{"frame": 1, "axis": "LookX"}])", "actions[0]: \"value\": expected a number"},
        {R"([{"frame": 1, "joystick": [1]}])", "\"joystick\": expected [x, y]"},
        {R"([{"frame": 1, "pressKey": "Enter"}])", "actions[0]: unknown key \"Enter\""},
        {R"([{"frame": 1, "press": "Submit", "hold": 2}])", "actions[0]: unknown field \"hold\""},
        {R"({"actions": [], "loop": true})", "s.json: top level: unknown field \"loop\""},
        {R"([{"frame": 1,)", "s.json: not valid JSON"},
    };
    World world = MakeWorld();
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(LoadScriptText(world, text, "s.json", error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    std::string error;
    // A file that cannot be opened is reported like a bad one: the load returns false and the
    // message holds the path.
    EXPECT_FALSE(LoadScript(world, "/nonexistent/script.json", error));
    EXPECT_NE(error.find("/nonexistent/script.json"), std::string::npos);
}

TEST(InputCursor, LockAndVisibilityReachTheBackend) {
    World world = MakeWorld();
    auto owned = std::make_unique<FnBackend>();
    // SetBackend takes over the ownership, so a plain pointer is kept for looking inside. It stays
    // valid while the world holds this backend.
    FnBackend* backend = owned.get();
    world.input().SetBackend(std::move(owned));
    // No frame is run in this test: the changes must reach the backend by the calls themselves.
    // Both values differ from the backend's starting ones, so neither check can pass by default.
    world.input().SetCursorLocked(true);
    world.input().SetCursorVisible(false);
    EXPECT_TRUE(world.input().cursorLocked());
    EXPECT_FALSE(world.input().cursorVisible());
    EXPECT_TRUE(backend->locked);
    EXPECT_FALSE(backend->visible);
}

} // namespace

namespace {

// Runs the program for five frames and returns its exit code, or -1 if it did not exit normally,
// for instance when a signal ended it. The arguments go to the shell as they are, which splits
// them into separate options.
int RunSim(const std::string& args) {
    const std::string cmd =
        std::string(HORROR_BIN) + " sim --scene StartScreen --frames 5 " + args + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InputProgram, SimTakesAScriptAndAPreferencesFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("horror-input-sim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream closes at the end of the statement, so the script is complete on disk before the
    // program is started.
    std::ofstream(dir / "good.json")
        << R"([{"frame": 2, "tap": "Submit"}, {"time": 0.04, "joystick": [0, 1]}])";
    // The misspelt name is deliberate: an unknown button must stop the run with code 3, the same
    // code a missing file gives below.
    std::ofstream(dir / "bad.json") << R"([{"frame": 2, "tap": "Sbumit"}])";
    EXPECT_EQ(RunSim("--input " + (dir / "good.json").string()), 0);
    EXPECT_EQ(RunSim("--input " + (dir / "bad.json").string()), 3);
    EXPECT_EQ(RunSim("--input " + (dir / "missing.json").string()), 3);
    const std::filesystem::path prefs = dir / "prefs.json";
    // The file does not exist yet, so the program has to create it. The value is then read back
    // from disk in this process, which proves that it was really saved.
    EXPECT_EQ(RunSim("--prefs " + prefs.string() + " --set Attempts=7"), 0);
    EXPECT_EQ(engine::prefs::FileStore(prefs).GetInt("Attempts"), 7);
    // The checks above are EXPECTs, which carry on after a failure, so the directory is removed
    // even when one of them fails.
    std::filesystem::remove_all(dir);
}

} // namespace
