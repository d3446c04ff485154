// The HUD's prompts and touch controls in the House: which key or button a prompt names for the
// device in use, read from the input mapping, and the stick and look pad drawn under a finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/touch/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/world/World.h"
#include "game/core/bus/Messages.h"
#include "game/core/text/LocalizationManager.h"
#include "game/player/Player.h"
#include "game/world/InteractiveObject.h"
#include "game/ui/HUDPrompt.h"
#include "game/ui/HUDTouchControls.h"
#include "game/ui/Prompts.h"
#include "support/Screen.h"

using engine::Vec2;
using engine::World;
using engine::input::Device;
using engine::input::Key;

namespace {

// An object by its path from the scene root ("scene/Frontend/...").
engine::GameObject* Path(World& world, const std::string& path) {
    // Null marks the first name, which is looked up in the whole world; every later name is looked
    // for only among the direct children of the object before it.
    engine::GameObject* go = nullptr;
    size_t from = 0;
    // The last name has no slash after it, so its end is clamped to the length. For
    // "scene/Frontend", 14 characters, the names start at 0 and 6; from then becomes 15 and the
    // loop ends.
    while (from <= path.size()) {
        const size_t to = std::min(path.find('/', from), path.size());
        const std::string_view name(path.data() + from, to - from);
        if (!go) {
            go = world.Find(name);
        } else {
            engine::GameObject* next = nullptr;
            // The search does not stop at a match, so of several children with the same name the
            // last one is taken.
            for (engine::Transform* c : go->transform().children())
                if (c->gameObject().GetName() == name) next = &c->gameObject();
            go = next;
        }
        // Has to return here: with go null, the next pass would take its name for a first one and
        // find it anywhere in the world.
        if (!go) return nullptr;
        from = to + 1;
    }
    return go;
}

// Null means either that the path leads nowhere or that the object has no such component; the
// tests assert on the result before using it.
template <class T>
T* At(World& world, const std::string& path) {
    engine::GameObject* go = Path(world, path);
    return go ? go->GetComponent<T>() : nullptr;
}

} // namespace

TEST(Prompts, TheLabelIsTheFirstBindingOfTheDeviceInUse) {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    // A reference, so after the remapping below the same variable reads the new bindings.
    const engine::input::Input& in = world.input();
    struct Case {
        const char* action;
        Device device;
        const char* label;
    };
    // As content/Project/input.json binds them.
    const Case cases[] = {
        {"Interact", Device::KeyboardMouse, "E"}, {"Hide", Device::KeyboardMouse, "H"},
        {"Crouch", Device::KeyboardMouse, "C"},   {"Drop", Device::KeyboardMouse, "G"},
        {"PauseMenu", Device::KeyboardMouse, "Esc"}, {"Disarm", Device::KeyboardMouse, "R"},
        {"Interact", Device::Gamepad, "A"},       {"Hide", Device::Gamepad, "Y"},
        {"Crouch", Device::Gamepad, "B"},         {"PauseMenu", Device::Gamepad, "Start"},
        {"Disarm", Device::Gamepad, "LB"},        {"WeaponShoot", Device::Gamepad, "RB"},
        {"Interact", Device::Touch, ""},          {"Interact", Device::None, ""},
        {"NoSuchAction", Device::KeyboardMouse, ""},
    };
    // A device without a binding gives an empty label, not an error; an unknown action name goes
    // the same way through FindButton.
    for (const Case& c : cases)
        EXPECT_EQ(game::PromptLabel(in, in.FindButton(c.action), c.device), c.label)
            << c.action << " on " << engine::EnumName(c.device);

    // Another mapping, another prompt: nothing is written in the game.
    std::string error;
    ASSERT_TRUE(world.input().LoadConfigText(R"({"buttons": [
        {"name": "Interact", "mouse": ["Left"], "gamepad": ["X"]},
        {"name": "Hide", "keys": ["LeftCtrl", "H"]}]})",
                                             "remapped.json", error))
        << error;
    EXPECT_EQ(game::PromptLabel(in, in.FindButton("Interact"), Device::KeyboardMouse), "LMB") << "no key: the mouse";
    EXPECT_EQ(game::PromptLabel(in, in.FindButton("Interact"), Device::Gamepad), "X");
    // The first key listed wins, LeftCtrl over H, and the prompt uses a short name for it where
    // the hints list writes "Left Ctrl".
    EXPECT_EQ(game::PromptLabel(in, in.FindButton("Hide"), Device::KeyboardMouse), "Ctrl");
    EXPECT_EQ(game::PromptLabel(in, in.FindButton("Hide"), Device::Gamepad), "") << "nothing on the gamepad";
}

TEST(Prompts, TheDeviceIsTheOneLastUsedElseTheOneTheProgramWasStartedFor) {
    struct Case {
        Device last;
        const char* asked;
        bool headless;
        Device expected;
    };
    // The order of precedence: a device already used wins over the one asked for, as with Gamepad
    // against "touch". With none used, the one asked for decides, even when headless. With
    // neither, a window means keyboard and mouse, and a headless run means touch.
    const Case cases[] = {
        {Device::None, "", false, Device::KeyboardMouse}, {Device::None, "touch", false, Device::Touch},
        {Device::None, "gamepad", true, Device::Gamepad}, {Device::None, "", true, Device::Touch},
        {Device::Gamepad, "touch", false, Device::Gamepad}, {Device::Touch, "", false, Device::Touch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::PromptDevice(c.last, c.asked, c.headless), c.expected)
            << engine::EnumName(c.last) << " '" << c.asked << "' " << c.headless;

    // What counts as using a device: a key, a gamepad button or a stick pushed well over; a
    // resting stick's drift does not take the prompts away from the keyboard.
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    // The steps below share one Input and build on each other: the key comes first so that the
    // small stick movement has a keyboard to leave in place.
    engine::input::Input& in = world.input();
    EXPECT_EQ(in.lastDevice(), Device::None);
    in.SetKey(Key::E, true);
    EXPECT_EQ(in.lastDevice(), Device::KeyboardMouse);
    in.SetGamepadAxis(engine::input::GamepadAxis::LeftX, 0.2f);
    EXPECT_EQ(in.lastDevice(), Device::KeyboardMouse);
    // Pushed to the negative side, so it is the size of the deflection that counts, not its sign.
    in.SetGamepadAxis(engine::input::GamepadAxis::LeftX, -0.9f);
    EXPECT_EQ(in.lastDevice(), Device::Gamepad);
    in.AddMouseMotion(Vec2(3, 0));
    EXPECT_EQ(in.lastDevice(), Device::KeyboardMouse);
}

TEST(HudPrompt, TheHouseButtonsShowTheBoundKeyThenTheGamepadButtonThenNothingOnTouch) {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    std::string error;
    ASSERT_TRUE(world.scenes().LoadNow("House", &error)) << error;
    test::Screen screen(world);
    screen.Frames(5);
    // The prompt and its cap sit on the same object, and the label is a child of it, which is why
    // both hang on this path.
    const std::string button = "scene/Frontend/InGameScreen/HUDPauseControl/ButtonPause/Prompt";
    auto* prompt = At<game::HUDPrompt>(world, button);
    auto* cap = At<engine::ui::Image>(world, button);
    auto* label = At<engine::ui::Text>(world, button + "/Label");
    ASSERT_TRUE(prompt && cap && label);
    EXPECT_EQ(prompt->ShownDevice(), Device::Touch) << "headless and nothing used yet: touch";
    EXPECT_FALSE(cap->enabled());
    EXPECT_FALSE(label->enabled());

    // W is not the pause key. Using any key makes the keyboard the device in use, and the prompt
    // then names the key bound to its own action.
    world.input().SetKey(Key::W, true);
    screen.Frame();
    EXPECT_EQ(label->text, "Esc");
    EXPECT_TRUE(cap->enabled() && label->enabled());
    EXPECT_EQ(cap->sprite, "prompt_key");
    const auto* rect = cap->GetComponent<engine::ui::RectTransform>();
    EXPECT_GT(rect->sizeDelta.x, rect->sizeDelta.y) << "a three-letter key widens its cap";

    world.input().SetKey(Key::W, false);
    // Here too the button pressed is not the one shown: A only brings in the gamepad, and the
    // label names Start.
    world.input().SetGamepadButton(engine::input::GamepadButton::A, true);
    screen.Frame();
    EXPECT_EQ(label->text, "Start");
    EXPECT_EQ(cap->sprite, "prompt_pad");

    screen.Tap(screen.Centre("ButtonCrouch")); // a finger: the picture is the prompt
    EXPECT_EQ(prompt->ShownDevice(), Device::Touch);
    EXPECT_FALSE(cap->enabled());
}

TEST(HudTouchControls, TheStickIsDrawnUnderTheThumbWithTheKnobWhereItIsPushedAndOnlyOnTouch) {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    std::string error;
    ASSERT_TRUE(world.scenes().LoadNow("House", &error)) << error;
    // One wide and one tall window in the same world. The shorter side is 720 in both, so the
    // stick has the same radius in pixels while the layout around it differs.
    for (const Vec2 window : {Vec2(1280, 720), Vec2(720, 1280)}) {
        test::Screen screen(world, int(window.x), int(window.y));
        screen.Frames(300); // the round starts and switches the stick and pad on
        auto* controls = At<game::HUDTouchControls>(world, "scene/Frontend/InGameScreen/HUDTouchControls");
        ASSERT_NE(controls, nullptr);
        EXPECT_TRUE(controls->IsStickDrawn());
        EXPECT_TRUE(controls->IsPadDrawn());

        // A fifth of the way across and four fifths down, (256, 576) in the wide window and (144,
        // 1024) in the tall one: on the left half, where the stick is.
        const Vec2 thumb(window.x * 0.2f, window.y * 0.8f);
        // The touch sets the centre of the stick and the motion then pushes it. They are separate
        // frames, and the base is expected to stay at the first point while the knob follows the
        // finger.
        screen.Frame({screen.Finger(SDL_FINGERDOWN, thumb)});
        screen.Frame({screen.Finger(SDL_FINGERMOTION, thumb + Vec2(30, 0))});
        const std::string where = std::to_string(int(window.x)) + "x" + std::to_string(int(window.y));
        engine::GameObject* base = Path(world, "scene/Frontend/InGameScreen/HUDTouchControls/StickBase");
        engine::GameObject* knob = Path(world, "scene/Frontend/InGameScreen/HUDTouchControls/StickBase/StickKnob");
        ASSERT_TRUE(base && knob);
        Vec2 baseMin, baseMax, knobMin, knobMax, thumbAt;
        ASSERT_TRUE(engine::ui::RectOf(*base, window, baseMin, baseMax));
        ASSERT_TRUE(engine::ui::RectOf(*knob, window, knobMin, knobMax));
        // The rectangles are in canvas units and the thumb in window pixels, so the thumb is
        // converted before the two are compared.
        ASSERT_TRUE(engine::ui::CanvasPointOf(*base, window, thumb, thumbAt));
        const Vec2 centre = (baseMin + baseMax) * 0.5f, knobCentre = (knobMin + knobMax) * 0.5f;
        EXPECT_NEAR(centre.x, thumbAt.x, 0.5f) << where;
        EXPECT_NEAR(centre.y, thumbAt.y, 0.5f) << where;
        const float radius = (baseMax.x - baseMin.x) * 0.5f;
        // The stick's radius is 0.12 of the shorter side, 0.12 * 720 = 86.4 pixels, so a push of
        // 30 pixels puts the knob about 0.35 of the drawn radius to the right of the centre.
        const float radiusPixels = 0.12f * std::min(window.x, window.y);
        // 30 pixels of a full deflection's radius, to the right.
        EXPECT_NEAR(knobCentre.x - centre.x, radius * 30 / radiusPixels, 0.5f) << where;
        EXPECT_NEAR(knobCentre.y, centre.y, 0.5f) << where;
        // Lifted where the finger had moved to, so no touch is left when the keyboard takes over
        // or the next window begins.
        screen.Frame({screen.Finger(SDL_FINGERUP, thumb + Vec2(30, 0))});

        world.input().SetKey(Key::W, true); // the keyboard walks: no stick on the screen
        screen.Frame();
        EXPECT_FALSE(controls->IsStickDrawn()) << where;
        EXPECT_FALSE(controls->IsPadDrawn()) << where;
        world.input().SetKey(Key::W, false);
        // Puts the device back for the next window; with the keyboard still the last one used, the
        // stick would not be drawn at the start of that pass.
        world.input().SetLastDevice(Device::Touch);
    }
}

TEST(HudPrompt, TheUseButtonSaysTakeForAnItemAndUseForEverythingElse) {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    std::string error;
    game::LocalizationManager::Of(world).Load("cn"); // as the start screen would
    ASSERT_TRUE(world.scenes().LoadNow("House", &error)) << error;
    test::Screen screen(world);
    screen.Frames(200);
    auto* player = At<game::Player>(world, "scene/GameplayDirector/Player");
    engine::GameObject* door = world.Find("Door_Corridor_Storage");
    engine::GameObject* key = world.Find("Item_key_study");
    ASSERT_TRUE(player && door && key);
    const std::string button = "scene/Frontend/InGameScreen/HUDInteractionControl/ButtonInteract/";
    // Looks at the face's own active flag, so the answer does not depend on whether the button
    // around it is shown.
    auto shown = [&](const char* face) { return Path(world, button + face)->activeSelf(); };
    game::Messages* bus = game::Messages::In(world);
    struct Case {
        engine::GameObject* object;
        const char* face;
    };
    // The door comes again after the key, to show that the take face gives way to the use face and
    // does not stay.
    for (const Case& c : {Case{door, "ImageUse"}, Case{key, "ImageTake"}, Case{door, "ImageUse"}}) {
        // The message is sent straight to the bus, so the player need not walk up to the object;
        // the frame after it lets the control change its face.
        bus->Send(game::MessageID::InteractiveObject::Enter, c.object->GetComponent<game::InteractiveObject>(), player);
        screen.Frame();
        // All three faces are checked each time, so exactly one may be active.
        for (const char* face : {"ImageUse", "ImageTake", "ImagePlace"})
            EXPECT_EQ(shown(face), std::string_view(face) == c.face) << c.object->GetName() << ": " << face;
        // Each object is left before the next one is entered, so that no earlier one is still in
        // reach.
        bus->Send(game::MessageID::InteractiveObject::Leave, c.object->GetComponent<game::InteractiveObject>(), nullptr);
        screen.Frame();
    }
    // The take face is hidden again by now, as the last object was a door, but Path goes through
    // children whether they are active or not.
    EXPECT_EQ(At<engine::ui::Text>(world, button + "ImageTake/Text")->text, "Take");
}

TEST(HudPrompt, AConsoleTrapCatchesThePlayerAndShowsTheBreakFreeControlWithItsPromptForTheDevice) {
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    std::string error;
    ASSERT_TRUE(world.scenes().LoadNow("House", &error)) << error;
    test::Screen screen(world);
    screen.Frames(200);
    // Set before the trap is sprung, so that the control comes up with the gamepad as the device
    // in use.
    world.input().SetLastDevice(Device::Gamepad);
    // The line is only queued here; the frames after it carry it out and bring up the control.
    world.input().PushConsoleLine("trap");
    screen.Frames(2);
    auto* player = At<game::Player>(world, "scene/GameplayDirector/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsInsideTrap);
    const std::string control = "scene/Frontend/InGameScreen/HUDTrapEscapeControl";
    // Asks about the whole chain of parents, since an active control under an inactive screen
    // would not be seen.
    ASSERT_TRUE(Path(world, control)->activeInHierarchy());
    EXPECT_EQ(At<engine::ui::Image>(world, control + "/Icon")->sprite, "hud_disarm");
    // A touch round's label shows only with a gamepad; its prompt names the Disarm button there.
    EXPECT_EQ(At<game::HUDPrompt>(world, control + "/Hint/Icon")->Action(), "Disarm");
}
