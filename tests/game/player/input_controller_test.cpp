/*
 * Checks the path from raw stick, pad and joystick input to the look and movement axes the game
 * reads. The first tests drive the sensitivity assistant alone, feeding it a base value, a
 * deflection and a frame time, and follow the modifier it builds up. The controller tests then
 * build a small touch rig with a controller spliced into its JSON, play scripted input frame by
 * frame and read the results back from the axes and controls. The remaining tests cover stored
 * sensitivity, hints shown by input family, and the pause and cursor helpers. Scripts name
 * absolute frame numbers, so the count of Frame calls in a test has to match its script.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/world/World.h"
#include "engine/data/SceneBuilder.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/player/InputController.h"
#include "game/player/InputUtils.h"
#include "game/player/JoystickSupportedItem.h"

using namespace game;

using engine::Vec2;
using engine::touch::Listener;

namespace {

SensitivityAssistantSettings AssistantSettings(float speedBoostAt, float maxOutput) {
    SensitivityAssistantSettings s;
    s.SpeedBoostAt = speedBoostAt;
    s.MaxOutput = maxOutput;
    return s;
}

// Follows one stick through hold, release and hold again. With a boost of 3 a second and 60 frames
// a second, the modifier grows by 3 / 60 = 0.05 a frame once the delay has passed, and the output
// is the base of 10 times one plus the modifier.
TEST(SensitivityAssistant, HeldStickBoostsAfterTheDelayAndReleaseDropsAtOnce) {
    SensitivityAssistant a(AssistantSettings(0.9f, 500));
    a.SensitivityBoost = 3;
    a.SensitivityBoostAfter = 0.5f;
    const float dt = 1.f / 60;
    int firstBoosted = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        // Read before GetValue, because that call advances the modifier; the difference is one
        // frame's growth.
        const float before = a.speedModifier();
        const float out = a.GetValue(10, 1, dt);
        EXPECT_FLOAT_EQ(out, (1 + a.speedModifier()) * 10);
        if (a.speedModifier() > 0 && !firstBoosted) firstBoosted = frame;
        // The frame on which the boost starts is left out, so growth is compared only between
        // frames that are both boosted.
        if (firstBoosted && frame > firstBoosted) {
            EXPECT_NEAR(a.speedModifier() - before, 0.05f, 1e-5);
        }
    }
    // Half a second is 30 frames; the 30th frame's subtraction may land a hair above zero.
    EXPECT_GE(firstBoosted, 30);
    EXPECT_LE(firstBoosted, 31);
    a.GetValue(10, 0.5f, dt); // below SpeedBoostAt counts as let go
    EXPECT_EQ(a.speedModifier(), 0.f);
    // 29 frames are about 0.483 s, just short of the 0.5 s delay. If the release had not restarted
    // the delay, the modifier would already be above 0 here.
    for (int frame = 1; frame <= 29; ++frame)
        a.GetValue(10, -1, dt); // left works the same: the delay again
    EXPECT_EQ(a.speedModifier(), 0.f);
}

TEST(SensitivityAssistant, NearlyCentredStickKeepsItsSmallOutputAndRearmsTheDelay) {
    SensitivityAssistant a(AssistantSettings(0, 500)); // boost from any deflection
    a.SensitivityBoost = 3;
    a.SensitivityBoostAfter = 0.1f;
    // 20 frames of 0.02 s make 0.4 s, well past the 0.1 s delay, so there is a modifier for the
    // next call to drop.
    for (int i = 0; i < 20; ++i)
        a.GetValue(10, 1, 0.02f);
    ASSERT_GT(a.speedModifier(), 0.f);
    // A deflection of 0.004 counts as let go even with SpeedBoostAt at 0, so the modifier falls to
    // 0, but the output is still 10 × 0.004 = 0.04.
    EXPECT_FLOAT_EQ(a.GetValue(10, 0.004f, 0.02f), 0.04f); // never 0 unless exactly centred
    EXPECT_EQ(a.speedModifier(), 0.f);
    EXPECT_EQ(a.GetValue(10, 0, 0.02f), 0.f);
    for (int i = 0; i < 4; ++i)
        a.GetValue(10, 1, 0.02f); // 0.08 s < the re-armed 0.1 s
    EXPECT_EQ(a.speedModifier(), 0.f);
}

// A cap applies only when it is above zero. 500 cuts the 1020 down, 2000 is never reached, and 0
// and -1 both leave the value alone.
TEST(SensitivityAssistant, MaxOutputCapsAndZeroMeansNoCap) {
    struct Case {
        float maxOutput, boostAfter, expected;
    };
    // 50 frames of 0.1 s at boost 10 builds a modifier of 50: (1 + 50) × 20 = 1020.
    for (const Case c : {Case{500, 0, 500}, Case{0, 0, 1020}, Case{-1, 0, 1020}, Case{2000, 0, 1020}}) {
        SensitivityAssistant a(AssistantSettings(0.5f, c.maxOutput));
        a.SensitivityBoost = 10;
        a.SensitivityBoostAfter = c.boostAfter;
        float out = 0;
        for (int i = 0; i < 50; ++i)
            out = a.GetValue(20, 1, 0.1f);
        // The modifier is the sum of 50 float additions, so the result is compared with a
        // tolerance and not exactly.
        EXPECT_NEAR(out, c.expected, 1e-2) << "MaxOutput " << c.maxOutput;
    }
    SensitivityAssistant off(AssistantSettings(0, 500)); // no boost set: only the raw value
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(off.GetValue(20, 1, 0.1f), 20);
}

// The touch rig of the engine tests plus a controller of the given type.
struct Scene {
    // The world is declared first and owns what the pointers below refer to, so they are valid
    // only as long as this Scene lives.
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    InputController* controller = nullptr;
    engine::touch::TouchControls* controls = nullptr;
    engine::touch::Joystick* stick = nullptr;

    // With lookIsJoystick the look control points at the same joystick as movement, which gives
    // the tests a look control that can report moves. Otherwise it points at the touch pad.
    explicit Scene(const char* type, bool lookIsJoystick = false) {
        std::ifstream in(std::string(HORROR_FIXTURES_DIR) + "/touch/rig.json");
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        // Append the controller to the fixture's objects.
        const std::string controller =
            std::string(R"(, {"name": "scene", "components": [{"type": "InputController", "Type": ")") +
            type + R"(", "MovementControl": "@move", "LookControl": ")" +
            (lookIsJoystick ? "@move" : "@pad") +
            R"(", "GamepadAssistant": {"HorizontalLook": true, "VerticalLook": false}}]}]})";
        // The last "]}" closes the objects array and the root of the fixture. It is replaced by
        // the new object followed by the same two brackets, so the rig file has to end with its
        // objects list.
        text.replace(text.rfind("]}"), 2, controller);
        std::vector<engine::GameObject*> roots;
        std::string error;
        // A constructor cannot use the ASSERT macros, since they return from the enclosing
        // function with a value, so a failed build is recorded with ADD_FAILURE.
        if (!engine::SceneBuilder::BuildSceneText(world, text, "controller.json", roots, error))
            ADD_FAILURE() << error;
        engine::SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
        // The local string named controller hides the member, hence the explicit this.
        this->controller = world.FindObjectOfType<InputController>();
        controls = world.FindObjectOfType<engine::touch::TouchControls>();
        stick = world.FindObjectOfType<engine::touch::Joystick>();
        this->controller->Initialize();
    }
    // A failed ASSERT here leaves only this helper; the calling test is marked as failed but runs
    // on.
    void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(engine::input::LoadScriptText(world, text, "test.json", error)) << error;
    }
    // Reads the value from the axis itself, so a test sees what the controller has really written
    // there and not what it reports.
    float Sensitivity(const std::string& axis) const {
        return controls->GetSensitivity(controls->FindAxis(axis));
    }
};

// The controller picks its axis names by type. An unknown type gets empty names, so none of its
// settings land on an axis and the sensitivity reads 0.
TEST(InputController, AxisNamesAndAssistantsFollowTheControllerType) {
    struct Case {
        const char* type;
        const char* horizontalLook;
        const char* verticalMovement;
        bool horizontalAssistant;
    };
    for (const Case c : {Case{"Touchpad", "HorizontalLook", "VerticalMovement", false},
                         Case{"Gamepad", "HorizontalLookGamepad", "VerticalMovementGamepad", true},
                         Case{"Unknown", "", "", false}}) {
        SCOPED_TRACE(c.type);
        Scene scene(c.type);
        InputController& ic = *scene.controller;
        EXPECT_EQ(ic.GetHorizontalLookAxisName(), c.horizontalLook);
        EXPECT_EQ(ic.GetVerticalMovementAxisName(), c.verticalMovement);
        EXPECT_EQ(ic.horizontalAssistant() != nullptr, c.horizontalAssistant);
        EXPECT_EQ(ic.verticalAssistant(), nullptr); // not asked for in the level data
        // Speeds and sensitivities reach the axes of this type only.
        ic.SetMovementSpeed(2);
        // The two components differ so that a swap would show: GetLookSensitivity gives the
        // horizontal one, 7.
        ic.SetLookSensitivity(Vec2(7, 9));
        for (const std::string base : {"HorizontalMovement", "VerticalMovement"})
            for (const std::string& axis : {base, base + "Gamepad"}) {
                // All four movement axes are checked, so a speed written to the wrong family shows
                // up. 4 is the speed the rig starts with, 2 the one just set.
                const bool ofThisType =
                    axis == ic.GetHorizontalMovementAxisName() || axis == ic.GetVerticalMovementAxisName();
                EXPECT_EQ(scene.controls->GetSpeed(scene.controls->FindAxis(axis)), ofThisType ? 2.f : 4.f)
                    << axis;
            }
        EXPECT_EQ(ic.GetLookSensitivity(), *c.horizontalLook ? 7.f : 0.f);
    }
}

TEST(InputController, GamepadAssistantDrivesTheLookSensitivityEveryFrame) {
    Scene scene("Gamepad");
    InputController& ic = *scene.controller;
    const SensitivityAssistantSettings& settings =
        SettingsManager::Of(scene.world).GameSettings().Player.GamepadSettings.HorizontalLookAssistant;
    // The assistant has to take its settings from the game settings of this world, not from its
    // own defaults.
    ASSERT_EQ(ic.horizontalAssistant()->settings().SpeedBoostAt, settings.SpeedBoostAt);
    ic.SetLookSensitivity(Vec2(10, 12));
    ic.SetSensitivityBoost(Vec2(5, 5));
    ic.SetSensitivityBoostAfter(Vec2(0, 0));
    // The stick stays at 1 from frame 1 until frame 11 sets it to 0, so the ten frames below are
    // all boosted and the single one after them is centred.
    scene.Script(
        R"([{"frame": 1, "gamepadAxis": "RightX", "value": 1}, {"frame": 11, "gamepadAxis": "RightX", "value": 0}])");
    for (int i = 0; i < 10; ++i)
        scene.world.Frame(0.02f);
    // Ten frames of 0.02 s at 5 a second: modifier 1, so (1 + 1) × 10.
    EXPECT_NEAR(scene.Sensitivity("HorizontalLookGamepad"), 20, 1e-3);
    EXPECT_EQ(scene.Sensitivity("VerticalLookGamepad"), 12); // no vertical assistant: as set
    scene.world.Frame(0.02f);
    // A centred stick writes 0 to the axis and not the base of 10, because the assistant
    // multiplies the base by the deflection.
    EXPECT_EQ(scene.Sensitivity("HorizontalLookGamepad"), 0); // stick centred
}

TEST(InputController, TouchHasNoAssistantAndKeepsTheGivenSensitivity) {
    Scene scene("Touchpad");
    InputController& ic = *scene.controller;
    ic.SetLookSensitivity(Vec2(15, 15));
    ic.SetSensitivityBoost(Vec2(5, 5));
    ic.SetSensitivityBoostAfter(Vec2(0, 0));
    // Stick, mouse and pad all move at once with no boost delay. If an assistant were at work,
    // five frames would build a modifier of 0.5 and the sensitivity would read 22.5 instead of 15.
    scene.Script(
        R"([{"frame": 1, "gamepadAxis": "RightX", "value": 1}, {"frame": 1, "axis": "Mouse X", "value": 1},
                     {"frame": 1, "lookPad": [4, 0], "frames": 5}])");
    for (int i = 0; i < 5; ++i)
        scene.world.Frame(0.02f);
    EXPECT_EQ(scene.Sensitivity("HorizontalLook"), 15);
    EXPECT_EQ(ic.GetLookSensitivity(), 15);
}

TEST(InputController, MovementControlSwitchingAndIsMoving) {
    Scene scene("Touchpad");
    InputController& ic = *scene.controller;
    // The joystick is held through frames 1 and 2 and let go on frame 3, so IsMoving is checked
    // after the first and after the third frame.
    scene.Script(R"([{"frame": 1, "joystick": [0, 1]}, {"frame": 3, "joystick": "release"}])");
    scene.world.Frame(0.02f);
    EXPECT_TRUE(ic.IsMoving);
    scene.world.Frame(0.02f);
    scene.world.Frame(0.02f);
    EXPECT_FALSE(ic.IsMoving);

    struct Case {
        bool enable, affectVisibility, activated, visible;
    };
    // Starting visible: off without visibility leaves it shown but inert; on always shows it.
    for (const Case c : {Case{false, false, false, true}, Case{true, false, true, true},
                         Case{false, true, false, false}, Case{true, false, true, true}}) {
        // The cases share one scene and their order matters: the third hides the stick, and the
        // fourth has to bring it back although it does not ask to change visibility.
        ic.EnableMovementControl(c.enable, c.affectVisibility);
        EXPECT_EQ(ic.IsMovementControlEnabled(), c.activated);
        EXPECT_EQ(scene.stick->visible(), c.visible) << c.enable << c.affectVisibility;
    }
    ic.EnableLookControl(false);
    EXPECT_FALSE(ic.IsLookControlEnabled());
    EXPECT_TRUE(ic.lookControl()->visible());
}

// Counts calls and ignores the direction. It is a Behaviour so that it can be attached to an
// object in the world.
struct MoveCounter : engine::Behaviour {
    int moves = 0;
    void OnMove(Vec2) { ++moves; }
};

TEST(InputController, LookListenersNeedAJoystickLookControl) {
    for (bool lookIsJoystick : {false, true}) {
        Scene scene("Touchpad", lookIsJoystick);
        auto* counter = scene.world.CreateObject("counter")->AddComponent<MoveCounter>();
        scene.controller->RegisterLookListener(Listener::Of<&MoveCounter::OnMove>(counter));
        // The script drives the joystick and the pad alike, so both runs get the same input and
        // only the kind of look control decides whether moves are reported.
        scene.Script(R"([{"frame": 1, "joystick": [1, 0]}, {"frame": 1, "lookPad": [1, 0], "frames": 3}])");
        for (int i = 0; i < 3; ++i)
            scene.world.Frame(0.02f);
        // A held stick reports a move on each frame, not only when its value changes: three frames
        // give three calls.
        EXPECT_EQ(counter->moves, lookIsJoystick ? 3 : 0);
        scene.controller->UnregisterLookListener(Listener::Of<&MoveCounter::OnMove>(counter));
        // The joystick is still held on this fourth frame, so an unchanged count shows that the
        // listener is really gone.
        scene.world.Frame(0.02f);
        EXPECT_EQ(counter->moves, lookIsJoystick ? 3 : 0);
    }
}

TEST(InputController, DeinitializeDropsTheMoveListeners) {
    Scene scene("Touchpad");
    auto* counter = scene.world.CreateObject("counter")->AddComponent<MoveCounter>();
    scene.controller->RegisterMoveListener(Listener::Of<&MoveCounter::OnMove>(counter));
    scene.Script(R"([{"frame": 1, "joystick": [1, 0]}])");
    scene.world.Frame(0.02f);
    // The stick is still held, so a listener that stayed subscribed would count a second move on
    // the next frame.
    scene.controller->Deinitialize();
    scene.world.Frame(0.02f);
    EXPECT_EQ(counter->moves, 1);
    EXPECT_TRUE(scene.controller->IsMoving); // move-start and move-end stay subscribed
}

// A stored (0, 0) is how "never set" reads back, so any other value, however small, must come
// back from the file exactly and reach the look axes unchanged.
TEST(InputController, TinyStoredSensitivityIsNotTakenForNone) {
    // The process id in the name keeps test runs at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("horror-sens-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    {
        // The inner block destroys this scene and its store before the second scene opens the
        // file, so the value read there can only come from disk.
        Scene scene("Touchpad");
        scene.world.SetPreferences(std::make_unique<engine::prefs::FileStore>(file));
        EXPECT_EQ(UserSettings::GetLookSensitivity(scene.world), Vec2(0, 0)); // fresh install reads as none
        // 1e-7 would be lost by a writer with six fixed decimals, which would store 0.000000 and
        // make the setting look unset.
        UserSettings::SetLookSensitivity(scene.world, Vec2(1e-7f, 0));
    }
    Scene scene("Touchpad");
    scene.world.SetPreferences(std::make_unique<engine::prefs::FileStore>(file));
    const Vec2 stored = UserSettings::GetLookSensitivity(scene.world);
    EXPECT_EQ(stored, Vec2(1e-7f, 0));
    scene.controller->SetLookSensitivity(stored);
    EXPECT_EQ(scene.controller->GetLookSensitivity(), 1e-7f);
    std::filesystem::remove(file);
}

TEST(JoystickSupportedItem, TheTouchFlagWinsAndOtherFamiliesHide) {
    struct Case {
        const char* flags;
        bool active;
    };
    for (const Case c :
         {Case{R"("IsGamepadControl": true, "IsTouchControl": true)", true},
          Case{R"("IsGamepadControl": true)", false}, Case{R"("IsKeyboardMouseControl": true)", false},
          Case{R"("IsTouchControl": true)", true}, Case{"", true}}) {
        engine::World world({.contentDir = HORROR_CONTENT_DIR});
        // The type name in the level data is spelt with a single p in "Suported", unlike the C++
        // class, and must stay so to be found. The comma is added only when there are flags, or
        // the JSON would not parse.
        const std::string text =
            std::string(R"({"objects": [{"name": "Hint", "components": [{"type": "JoystickSuportedItem")") +
            (*c.flags ? ", " : "") + c.flags + "}]}]}";
        std::vector<engine::GameObject*> roots;
        std::string error;
        ASSERT_TRUE(engine::SceneBuilder::BuildSceneText(world, text, "hint.json", roots, error)) << error;
        engine::SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
        // The item sets its own active state while the world runs, so one frame has to pass before
        // the check.
        world.Frame(0.02f);
        EXPECT_EQ(roots[0]->activeSelf(), c.active) << c.flags;
    }
}

TEST(InputUtils, PauseAndCursor) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    EXPECT_FALSE(InputUtils::IsGamePaused(world));
    // A time scale this close to zero already counts as paused; the check is not for exactly 0.
    world.time().timeScale = 0.00005f;
    EXPECT_TRUE(InputUtils::IsGamePaused(world));
    InputUtils::LockCorsor(world);
    EXPECT_TRUE(world.input().cursorLocked());
    EXPECT_FALSE(world.input().cursorVisible());
    InputUtils::UnlockCorsor(world);
    EXPECT_FALSE(world.input().cursorLocked());
    EXPECT_TRUE(world.input().cursorVisible());
}

} // namespace
