// SDL events into the game's named buttons and axes, the touch controls' feeds and widget presses.
#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/input/detail/SdlInput.h"
#include "engine/render/Gpu.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiPass.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::input;

namespace {

// Builds raw SDL events by hand and checks what a world running on an SdlInput backend makes of
// them. The builders fill in the fields the tests care about and leave the rest zeroed. A Desk
// owns the world, keeps a pointer to its backend and queues events there; the following world
// frame turns them into buttons, axes, stick and look values or widget actions. Expectations are
// read after that frame, so how events are grouped into frames is part of each test. Some tests
// add a hit test, which lets widgets claim presses before the stick and look pad do.
SDL_Event KeyEvent(SDL_Scancode code, bool down, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}
SDL_Event MouseButtonEvent(uint8_t button, bool down, int x = 100, int y = 100) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// Position and movement are set separately, so a test must keep the two consistent itself. SDL's y
// grows downwards, so a positive dy is a move down the window.
SDL_Event MouseMotionEvent(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}
SDL_Event WheelEvent(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    return e;
}
SDL_Event PadButtonEvent(int pad, uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    return e;
}
SDL_Event PadAxisEvent(int pad, uint8_t axis, int16_t value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}
// SDL gives `which` two meanings: a device index when a pad is added, but an instance id when it
// is removed. With Desk's hooks, the pad added as 0 is therefore removed as 100.
SDL_Event PadDeviceEvent(bool added, int which) {
    SDL_Event e{};
    e.type = added ? SDL_CONTROLLERDEVICEADDED : SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = which;
    return e;
}
// SDL finger positions and movements are fractions of the window, not pixels. In Desk's 1000 x 500
// window a dx of 0.02 is 20 pixels, while a dy of 0.02 is 10.
SDL_Event FingerEvent(uint32_t type, int finger, float x, float y, float dx = 0, float dy = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    return e;
}

// A world on the project's mapping, fed by an SDL backend whose gamepads are pretend ones: device
// index i opens as instance 100 + i.
struct Desk {
    std::vector<int> closed; // outlives the world, whose backend closes pads as it goes
    World world{{.contentDir = HORROR_CONTENT_DIR}};
    SdlInput* sdl = nullptr;

    Desk() {
        auto backend = std::make_unique<SdlInput>();
        // The hooks stand in for opening and closing real controllers, so no hardware is needed.
        // Later button and axis events must carry the instance id, 100 for index 0.
        backend->SetGamepadHooks([](int index) { return 100 + index; },
                                 [this](int id) { closed.push_back(id); });
        backend->SetWindowSize(1000, 500);
        // The raw pointer has to be taken before the move, which hands ownership to the world and
        // leaves `backend` empty.
        sdl = backend.get();
        world.input().SetBackend(std::move(backend));
    }
    Input& in() { return world.input(); }
    // Events go in as one batch ahead of a single 0.02 second step, so a press and release passed
    // together fall within the same frame.
    void Frame(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events)
            sdl->Queue(e);
        world.Frame(0.02f);
    }
};

} // namespace

TEST(SdlInput, EventsReachTheNamedButtonsAndAxes) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        const char* button; // held afterwards, or null
        const char* axis;   // and this axis's value
        float value;
    };
    // Mouse Y shows both sign and scale: 20 pixels down gives -2, a tenth per pixel with the sign
    // flipped. Stick values are rescaled so that movement starts from zero at the dead zone's
    // edge: 16384 is about 0.5, and (0.5 - 0.1) / 0.9 is about 0.444.
    const Case cases[] = {
        {"a key", {KeyEvent(SDL_SCANCODE_E, true)}, "Interact", nullptr, 0},
        {"the keypad's enter is Return", {KeyEvent(SDL_SCANCODE_KP_ENTER, true)}, "Submit", nullptr, 0},
        {"a digit", {KeyEvent(SDL_SCANCODE_2, true)}, "DarkMode", nullptr, 0},
        {"a mouse button", {MouseButtonEvent(SDL_BUTTON_RIGHT, true)}, "WeaponShoot", nullptr, 0},
        {"keys on an axis", {KeyEvent(SDL_SCANCODE_A, true)}, nullptr, "Horizontal", -1},
        {"mouse motion, up positive", {MouseMotionEvent(5, 5, 30, 20)}, nullptr, "Mouse Y", -2},
        {"the wheel", {WheelEvent(2)}, nullptr, "Mouse ScrollWheel", 2},
        {"a gamepad button",
         {PadDeviceEvent(true, 0), PadButtonEvent(100, SDL_CONTROLLER_BUTTON_Y, true)},
         "Hide",
         nullptr,
         0},
        {"a stick past its dead zone, up positive",
         {PadDeviceEvent(true, 0), PadAxisEvent(100, SDL_CONTROLLER_AXIS_LEFTY, -32768)},
         nullptr,
         "Vertical",
         1},
        {"a stick inside its dead zone",
         {PadDeviceEvent(true, 0), PadAxisEvent(100, SDL_CONTROLLER_AXIS_LEFTX, 4000)},
         nullptr,
         "Horizontal",
         0},
        {"half a stick, rescaled past the dead zone",
         {PadDeviceEvent(true, 0), PadAxisEvent(100, SDL_CONTROLLER_AXIS_RIGHTX, 16384)},
         nullptr,
         "LookX",
         (0.5f - 0.1f) / 0.9f},
        {"a trigger",
         {PadDeviceEvent(true, 0), PadAxisEvent(100, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)},
         nullptr,
         "RightTrigger",
         1},
        {"a second pad does not drive the game",
         {PadDeviceEvent(true, 0), PadDeviceEvent(true, 1),
          PadButtonEvent(101, SDL_CONTROLLER_BUTTON_Y, true)},
         nullptr,
         nullptr,
         0},
    };
    for (const Case& c : cases) {
        // A fresh Desk for each case keeps held keys and connected pads from leaking into the next
        // one.
        Desk d;
        for (const SDL_Event& e : c.events)
            d.sdl->Queue(e);
        d.world.Frame(0.02f);
        if (c.button) {
            EXPECT_TRUE(d.in().GetButtonDown(c.button)) << c.what;
            EXPECT_TRUE(d.in().GetButton(c.button)) << c.what;
        }
        if (c.axis) {
            EXPECT_NEAR(d.in().GetAxis(c.axis), c.value, 1e-3) << c.what;
        }
        // Only the second-pad case names neither a button nor an axis. Its Y press would hold Hide
        // if it came from the first pad, as an earlier case shows, so Hide must stay up.
        if (!c.button && !c.axis) {
            EXPECT_FALSE(d.in().GetButton("Hide")) << c.what;
        }
    }
}

TEST(SdlInput, KeyRepeatsAreNotPressesAndReleasesEndTheHold) {
    Desk d;
    d.Frame({KeyEvent(SDL_SCANCODE_E, true)});
    // The event is again a key down, but its repeat flag is 1: the hold goes on and no new press
    // is reported.
    d.Frame({KeyEvent(SDL_SCANCODE_E, true, 1)});
    EXPECT_TRUE(d.in().GetButton("Interact"));
    EXPECT_FALSE(d.in().GetButtonDown("Interact"));
    d.Frame({KeyEvent(SDL_SCANCODE_E, false)});
    EXPECT_TRUE(d.in().GetButtonUp("Interact"));
    // Down and up between two frames still counts as a press.
    d.Frame({KeyEvent(SDL_SCANCODE_E, true), KeyEvent(SDL_SCANCODE_E, false)});
    // GetButtonDown reports what happened during the frame and GetButton the state at its end, so
    // the two differ here.
    EXPECT_TRUE(d.in().GetButtonDown("Interact"));
    EXPECT_FALSE(d.in().GetButton("Interact"));
}

TEST(SdlInput, AnUnpluggedGamepadLetsGoAndTheNextOneTakesOver) {
    Desk d;
    d.Frame({PadDeviceEvent(true, 0)});
    EXPECT_TRUE(d.in().gamepadConnected());
    d.Frame({PadButtonEvent(100, SDL_CONTROLLER_BUTTON_Y, true),
             PadAxisEvent(100, SDL_CONTROLLER_AXIS_LEFTX, 32767)});
    EXPECT_TRUE(d.in().GetButton("Hide"));
    // The pad goes away with Y and the stick still held, and no release events are sent. The
    // backend has to clear both itself.
    d.Frame({PadDeviceEvent(false, 100)});
    EXPECT_FALSE(d.in().gamepadConnected());
    EXPECT_FALSE(d.in().GetButton("Hide")) << "nothing stays held by a pad that is gone";
    EXPECT_EQ(d.in().GetAxis("Horizontal"), 0);
    EXPECT_EQ(d.closed, std::vector<int>{100});
    // Keyboard and mouse carry on; a pad plugged in later drives the game.
    d.Frame({KeyEvent(SDL_SCANCODE_H, true)});
    EXPECT_TRUE(d.in().GetButton("Hide"));
    // H is let go in the same frame, so the Hide seen afterwards can come only from the new pad.
    // Index 3 opens as instance 103.
    d.Frame({KeyEvent(SDL_SCANCODE_H, false), PadDeviceEvent(true, 3)});
    EXPECT_EQ(d.sdl->activeGamepad(), 103);
    d.Frame({PadButtonEvent(103, SDL_CONTROLLER_BUTTON_Y, true)});
    EXPECT_TRUE(d.in().GetButton("Hide"));
}

TEST(SdlInput, FingersDriveTheStickOnTheLeftAndTheLookPadOnTheRight) {
    Desk d; // 1000 x 500: the stick's full reach is 60 pixels
    // Finger 1 lands at x = 200, on the left half, and finger 2 at x = 700, on the right. The
    // stick is centred where its finger lands, so it reads zero until that finger moves.
    d.Frame({FingerEvent(SDL_FINGERDOWN, 1, 0.2f, 0.5f), FingerEvent(SDL_FINGERDOWN, 2, 0.7f, 0.5f)});
    EXPECT_TRUE(d.in().stickHeld(Stick::Move));
    EXPECT_EQ(d.in().stick(Stick::Move), Vec2(0, 0));
    // Finger 1 moves 0.03 x 1000 = 30 pixels, half of the 60 pixel reach. Finger 2 moves 20 pixels
    // right and 0.02 x 500 = 10 up, and the look pad reports these in pixels.
    d.Frame({FingerEvent(SDL_FINGERMOTION, 1, 0.23f, 0.5f),
             FingerEvent(SDL_FINGERMOTION, 2, 0.72f, 0.48f, 0.02f, -0.02f)});
    EXPECT_NEAR(d.in().stick(Stick::Move).x, 0.5f, 1e-3);
    EXPECT_NEAR(d.in().lookPadDelta().x, 20, 1e-3);
    EXPECT_NEAR(d.in().lookPadDelta().y, 10, 1e-3) << "dragging up looks up";
    // From y = 250 to y = 100 is 150 pixels, 2.5 times the reach, so the length has to be cut back
    // to 1.
    d.Frame({FingerEvent(SDL_FINGERMOTION, 1, 0.2f, 0.2f)});
    EXPECT_NEAR(glm::length(d.in().stick(Stick::Move)), 1, 1e-3) << "clamped to the unit disc";
    EXPECT_GT(d.in().stick(Stick::Move).y, 0.99f) << "up the screen is forward";
    d.Frame({FingerEvent(SDL_FINGERUP, 1, 0.2f, 0.2f)});
    EXPECT_FALSE(d.in().stickHeld(Stick::Move));
}

TEST(SdlInput, ATapOnAWidgetPressesAndClicksIt) {
    Desk d;
    // The hit test gets window pixels and returns the widget's path, or an empty string where
    // there is none. The finger at (0.95, 0.1) becomes (950, 50), inside the Pause corner.
    d.sdl->SetHitTest(
        [](Vec2 p) { return p.x > 900 && p.y < 100 ? std::string("scene/Canvas/Pause") : std::string(); });
    // Flattens the actions into one string, so a single comparison checks kind, path, order and
    // count. The list covers the latest frame only: the earlier "down" is gone by the time the
    // finger lifts.
    auto kinds = [&] {
        std::string s;
        for (const UiAction& a : d.in().uiActions())
            s += std::string(a.kind == UiAction::Kind::Click         ? "click "
                             : a.kind == UiAction::Kind::PointerDown ? "down "
                                                                     : "up ") +
                 a.path + ";";
        return s;
    };
    d.Frame({FingerEvent(SDL_FINGERDOWN, 4, 0.95f, 0.1f)});
    EXPECT_EQ(kinds(), "down scene/Canvas/Pause;");
    EXPECT_FALSE(d.in().lookPadTouched()) << "a widget's finger drives nothing else";
    d.Frame({FingerEvent(SDL_FINGERUP, 4, 0.95f, 0.1f)});
    EXPECT_EQ(kinds(), "up scene/Canvas/Pause;click scene/Canvas/Pause;");
    // Let go elsewhere: released, not clicked.
    d.Frame({FingerEvent(SDL_FINGERDOWN, 4, 0.95f, 0.1f)});
    // The finger lifts at (500, 250), off the widget, yet the "up" still names Pause, the widget
    // that was pressed.
    d.Frame({FingerEvent(SDL_FINGERUP, 4, 0.5f, 0.5f)});
    EXPECT_EQ(kinds(), "up scene/Canvas/Pause;");
}

TEST(SdlInput, TheMouseClicksAButtonAndDragsASliderThatThe2DPassDrew) {
    Desk d; // 1000 x 500: the 720 high canvas is drawn at 500 / 720 and is 1440 wide
    render::RecordingGpu gpu;
    ui::UiPass pass;
    d.sdl->SetHitTest([&pass](Vec2 p) { return pass.HitTest(p); });
    GameObject* canvas = d.world.CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    // With both anchors at the canvas's (0, 0) corner, `centre` is measured from the bottom left
    // in canvas units. The slider's (720, 150) thus lands at x = 500 and y = 500 - 150 x 500 /
    // 720, about 396 in window pixels.
    auto place = [&](const char* name, Vec2 centre, Vec2 size) {
        GameObject* go = d.world.CreateObject(name, &canvas->transform());
        auto* r = go->AddComponent<ui::RectTransform>();
        r->anchorMin = r->anchorMax = Vec2(0, 0);
        r->anchoredPosition = centre;
        r->sizeDelta = size;
        go->AddComponent<ui::Image>();
        return go;
    };
    int clicks = 0;
    auto* button = place("Play", {720, 360}, {200, 100})->AddComponent<ui::Button>();
    // The callback gets the counter's address as an untyped pointer, so `clicks` has to outlive
    // the button's use of it.
    button->onClick.Add(ui::UiEvent<>::Of([](void* n) { ++*static_cast<int*>(n); }, &clicks));
    auto* slider = place("Volume", {720, 150}, {720, 40})->AddComponent<ui::Slider>(); // 250..750 across
    // Rendering comes after the world's frame, so events are hit tested against what the previous
    // call drew.
    auto frame = [&](std::initializer_list<SDL_Event> events) {
        d.Frame(events);
        pass.Render(d.world, 1000, 500, gpu);
    };
    // Nothing can be hit until the pass has drawn once, hence an empty frame before the first
    // press.
    frame({});
    frame({MouseButtonEvent(SDL_BUTTON_LEFT, true, 500, 250)});
    frame({MouseButtonEvent(SDL_BUTTON_LEFT, false, 505, 255)});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(d.world.ui().selected(), &button->gameObject());
    // The slider spans 250 to 750, so a press at 375 gives (375 - 250) / 500 = 0.25 at once,
    // without a drag.
    frame({MouseButtonEvent(SDL_BUTTON_LEFT, true, 375, 396)});
    EXPECT_NEAR(slider->value, 0.25f, 1e-4);
    // The slider is about 28 pixels high around y = 396, so 380 and 420 both lie just outside it.
    // The drag still holds, and x = 625 gives 0.75.
    frame({MouseMotionEvent(600, 380, 225, -16), MouseMotionEvent(625, 420, 25, 40)});
    EXPECT_NEAR(slider->value, 0.75f, 1e-4) << "dragged along, wherever it goes up or down";
    // Order matters within the batch: the release comes first, so the move to x = 300, which would
    // mean 0.1, no longer counts.
    frame({MouseButtonEvent(SDL_BUTTON_LEFT, false, 625, 420), MouseMotionEvent(300, 396, -325, 0)});
    EXPECT_NEAR(slider->value, 0.75f, 1e-4) << "let go: the slider stays";
    EXPECT_FALSE(d.in().stickHeld(Stick::Move)) << "presses on widgets drive nothing else";
}

TEST(SdlInput, WithoutATouchScreenTheMouseAndKeysDriveTheTouchControls) {
    Desk d;
    d.in().SetKeysDriveStick(true);
    // Left button held on the left half is the joystick.
    d.Frame({MouseButtonEvent(SDL_BUTTON_LEFT, true, 200, 250)});
    // 30 pixels up against the 60 pixel reach gives 0.5, the same scale as for a finger.
    d.Frame({MouseMotionEvent(200, 220, 0, -30)});
    EXPECT_NEAR(d.in().stick(Stick::Move).y, 0.5f, 1e-3);
    d.Frame({MouseButtonEvent(SDL_BUTTON_LEFT, false, 200, 220)});
    EXPECT_FALSE(d.in().stickHeld(Stick::Move));
    // The mapping's movement keys hold the stick while no finger does.
    d.Frame({KeyEvent(SDL_SCANCODE_W, true)});
    EXPECT_TRUE(d.in().stickHeld(Stick::Move));
    EXPECT_EQ(d.in().stick(Stick::Move), Vec2(0, 1));
    d.Frame({KeyEvent(SDL_SCANCODE_W, false)});
    EXPECT_FALSE(d.in().stickHeld(Stick::Move));
    // A locked cursor looks around with plain mouse movement.
    d.in().SetCursorLocked(true);
    // No mouse button is down here. The movement alone counts as a touch of the look pad, and its
    // 12 pixels arrive unscaled.
    d.Frame({MouseMotionEvent(0, 0, 12, 0)});
    EXPECT_TRUE(d.in().lookPadTouched());
    EXPECT_EQ(d.in().lookPadDelta(), Vec2(12, 0));
}
