/*
 * Turns queued SDL events into calls on the engine's Input, in arrival order, each time Poll runs.
 * Apply sorts events by type: keys, pad buttons and axes go through the Map functions, while
 * fingers, and the left mouse button under a free cursor, go through PointerDown, PointerMove and
 * PointerUp, which share m_Pointers. A pointer's role is fixed when it goes down and decides what
 * its later moves and release feed. One gamepad is active at a time, known by its SDL instance id.
 * ApplyCursor sets m_Locked, which decides how mouse motion and left clicks are read.
 */
#include "engine/input/detail/SdlInput.h"

#include <algorithm>
#include <cmath>

namespace engine::input {

namespace {
// SDL axes run from -32768 to 32767; dividing by the positive end makes full deflection exactly 1.
constexpr float kAxisMax = 32767.f;
}

SdlInput::SdlInput() {
    // Room for a busy frame's events and ten fingers up front; both vectors still grow past that.
    m_Queue.reserve(256);
    m_Pointers.reserve(10);
    // Takes a device index, which can shift as pads come and go, and gives back the instance id,
    // which stays the same while the pad is connected. A joystick without a controller mapping, or
    // a pad that fails to open, gives -1.
    m_Open = [](int index) {
        if (!SDL_IsGameController(index)) return -1;
        SDL_GameController* pad = SDL_GameControllerOpen(index);
        return pad ? static_cast<int>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))) : -1;
    };
    // An id SDL has no open pad for gives null and is passed over.
    m_Close = [](int id) {
        if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id)) SDL_GameControllerClose(pad);
    };
}

// Closes the pad through the hook, so whatever SetGamepadHooks installed last must still be
// callable at this point.
SdlInput::~SdlInput() {
    if (m_ActiveGamepad >= 0 && m_Close) m_Close(m_ActiveGamepad);
}

// Goes to SDL directly rather than through the hooks, so an id that SDL does not know does
// nothing, just like having no active pad.
void SdlInput::Rumble(float low, float high, float seconds) {
    SDL_GameController* pad = m_ActiveGamepad >= 0 ? SDL_GameControllerFromInstanceID(m_ActiveGamepad) : nullptr;
    if (!pad) return;
    // Clamped before the cast, because converting a float outside the range of Uint16 is
    // undefined. 0.5 gives 32767.
    auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.f, 1.f) * 65535.f); };
    // A pad without motors says so; that is no fault of the game's.
    SDL_GameControllerRumble(pad, strength(low), strength(high),
                             static_cast<Uint32>(std::clamp(seconds, 0.f, 5.f) * 1000.f));
}

// A pad that is already active keeps its id and will be closed through the new hook, so the two
// hooks belong together and are best set before a pad connects.
void SdlInput::SetGamepadHooks(OpenGamepad open, CloseGamepad close) {
    m_Open = std::move(open);
    m_Close = std::move(close);
}

void SdlInput::Queue(const SDL_Event& event) {
    m_Queue.push_back(event);
}

// At least 1 each way: PointerMove divides by stickRadius, which a zero size would turn into 0.
void SdlInput::SetWindowSize(int width, int height) {
    m_Width = std::max(width, 1);
    m_Height = std::max(height, 1);
}

// Goes by the shorter side, so turning the window on its side keeps the stick's reach. 1280 by 720
// gives 0.12 * 720 = 86.4 pixels.
float SdlInput::stickRadius() const {
    return 0.12f * float(std::min(m_Width, m_Height));
}

// Nothing reached from Apply, the hit test and gamepad hooks included, may call Queue: growing
// m_Queue during the loop would invalidate its iterators.
void SdlInput::Poll(Input& input, long, double) {
    for (const SDL_Event& e : m_Queue)
        Apply(e, input);
    m_Queue.clear();
}

// Records the wish before any early return, since Apply reads m_Locked even without a window and
// SuspendCursor replays both values later. A locked cursor is hidden even when visible is true.
void SdlInput::ApplyCursor(bool locked, bool visible) {
    m_Locked = locked;
    m_Visible = visible;
    if (!m_Window || m_Suspended) return;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(visible && !locked ? SDL_ENABLE : SDL_DISABLE);
}

void SdlInput::SuspendCursor(bool suspended) {
    // Has to change before the call to ApplyCursor below, which returns early while m_Suspended is
    // true and would leave the cursor free on resuming.
    m_Suspended = suspended;
    if (!m_Window) return;
    if (suspended) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
    } else {
        ApplyCursor(m_Locked, m_Visible);
    }
}

// The three ranges rely on Key listing the letters, 1 to 9 and F1 to F12 in the same unbroken
// order as SDL: C is two past A in both. Scancodes name physical key positions, whatever the
// keyboard layout. When the result is false, out is left untouched.
bool SdlInput::MapKey(SDL_Scancode code, Key& out) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        out = static_cast<Key>(Index(Key::A) + (code - SDL_SCANCODE_A));
        return true;
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        out = static_cast<Key>(Index(Key::Num1) + (code - SDL_SCANCODE_1));
        return true;
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        out = static_cast<Key>(Index(Key::F1) + (code - SDL_SCANCODE_F1));
        return true;
    }
    switch (code) {
    // SDL's scancodes put 0 after 9, so it cannot join the range that starts at 1.
    case SDL_SCANCODE_0:
        out = Key::Num0;
        return true;
    case SDL_SCANCODE_SPACE:
        out = Key::Space;
        return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        out = Key::Return;
        return true;
    case SDL_SCANCODE_ESCAPE:
        out = Key::Escape;
        return true;
    case SDL_SCANCODE_TAB:
        out = Key::Tab;
        return true;
    case SDL_SCANCODE_BACKSPACE:
        out = Key::Backspace;
        return true;
    case SDL_SCANCODE_LEFT:
        out = Key::Left;
        return true;
    case SDL_SCANCODE_RIGHT:
        out = Key::Right;
        return true;
    case SDL_SCANCODE_UP:
        out = Key::Up;
        return true;
    case SDL_SCANCODE_DOWN:
        out = Key::Down;
        return true;
    case SDL_SCANCODE_LSHIFT:
        out = Key::LeftShift;
        return true;
    case SDL_SCANCODE_RSHIFT:
        out = Key::RightShift;
        return true;
    case SDL_SCANCODE_LCTRL:
        out = Key::LeftCtrl;
        return true;
    case SDL_SCANCODE_RCTRL:
        out = Key::RightCtrl;
        return true;
    case SDL_SCANCODE_LALT:
        out = Key::LeftAlt;
        return true;
    case SDL_SCANCODE_RALT:
        out = Key::RightAlt;
        return true;
    default:
        return false;
    }
}

// Translates name by name, so the order of GamepadButton may differ from SDL's. An unknown button
// leaves out untouched, and Apply then drops the event.
bool SdlInput::MapGamepadButton(uint8_t b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        out = GamepadButton::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = GamepadButton::B;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = GamepadButton::X;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = GamepadButton::Y;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        out = GamepadButton::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        out = GamepadButton::Guide;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = GamepadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        out = GamepadButton::LeftStick;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        out = GamepadButton::RightStick;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = GamepadButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        out = GamepadButton::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        out = GamepadButton::DpadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        out = GamepadButton::DpadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        out = GamepadButton::DpadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        out = GamepadButton::DpadRight;
        return true;
    default:
        return false;
    }
}

// The caller multiplies the raw value by sign. On false sign is still set to 1, but out is not
// written.
bool SdlInput::MapGamepadAxis(uint8_t a, GamepadAxis& out, float& sign) {
    sign = 1;
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        out = GamepadAxis::LeftX;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        out = GamepadAxis::RightX;
        return true;
    // SDL's sticks read down as positive; ours read up as positive.
    case SDL_CONTROLLER_AXIS_LEFTY:
        out = GamepadAxis::LeftY, sign = -1;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        out = GamepadAxis::RightY, sign = -1;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        out = GamepadAxis::LeftTrigger;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        out = GamepadAxis::RightTrigger;
        return true;
    default:
        return false;
    }
}

// Lets go of every button and axis, because a pad that is gone sends no releases and a held button
// would stay down. The close hook needs the id, so it runs before m_ActiveGamepad is cleared.
void SdlInput::Disconnect(Input& input) {
    for (size_t b = 0; b < Index(GamepadButton::Count); ++b)
        input.SetGamepadButton(static_cast<GamepadButton>(b), false);
    for (size_t a = 0; a < Index(GamepadAxis::Count); ++a)
        input.SetGamepadAxis(static_cast<GamepadAxis>(a), 0);
    if (m_Close) m_Close(m_ActiveGamepad);
    m_ActiveGamepad = -1;
    input.SetGamepadConnected(false);
}

// Checks down as well as id, since a lifted pointer keeps its old id until its slot is reused. The
// result points into m_Pointers and holds only until that vector grows.
SdlInput::Pointer* SdlInput::Find(int64_t id) {
    for (Pointer& p : m_Pointers)
        if (p.down && p.id == id) return &p;
    return nullptr;
}

// Picks the role for the whole press: a widget under the point wins, else the left half holds the
// stick and the right half the look pad. A second down for an id still held is ignored, so its
// role and start stay as they were.
void SdlInput::PointerDown(Input& input, int64_t id, Vec2 pixels) {
    if (Find(id)) return;
    Pointer* p = nullptr;
    for (Pointer& free : m_Pointers)
        if (!free.down) p = &free;
    // Grows only when there is no lifted slot to reuse, so the list gets no longer than the most
    // pointers ever held at once.
    if (!p) p = &m_Pointers.emplace_back();
    *p = Pointer{};
    p->id = id;
    p->down = true;
    p->start = p->last = pixels;
    std::string widget = m_HitTest ? m_HitTest(pixels) : std::string();
    if (!widget.empty()) {
        p->role = Pointer::Role::Widget;
        // Copied before the move below empties the local string; PointerUp needs the path to name
        // the widget and to test for a click.
        p->widget = widget;
        input.PushUiAction({UiAction::Kind::PointerDown, std::move(widget), true, pixels});
    } else if (pixels.x < m_Width * 0.5f) {
        // One finger drives the stick at a time; a second one on the left is ignored.
        const bool taken = std::any_of(m_Pointers.begin(), m_Pointers.end(), [p](const Pointer& o) {
            return &o != p && o.down && o.role == Pointer::Role::Stick;
        });
        // When the stick is taken the role stays None: the pointer is tracked until it lifts, but
        // feeds nothing and does not inherit the stick when the first finger goes.
        if (!taken) {
            p->role = Pointer::Role::Stick;
            input.HoldStick(Stick::Move, Vec2(0, 0));
            // The stick is centred where the finger landed, so it starts at rest wherever on the
            // left half that is.
            input.SetStickOrigin(Stick::Move, pixels, stickRadius());
        }
    } else {
        p->role = Pointer::Role::Pad;
        input.DragLookPad(Vec2(0, 0));
    }
}

// The stick works from the distance to start, so it does not add up errors over many moves; only
// the look pad uses delta. An id that is not held, such as the mouse hovering with no button down,
// does nothing.
void SdlInput::PointerMove(Input& input, int64_t id, Vec2 pixels, Vec2 delta) {
    Pointer* p = Find(id);
    if (!p) return;
    p->last = pixels;
    if (p->role == Pointer::Role::Stick) {
        // With a radius of 86.4, a finger 43.2 pixels right of start gives x = 0.5. Past the
        // radius the value goes above 1, as nothing is clamped here. Pixels grow downwards, hence
        // the flipped y below.
        const Vec2 off = (pixels - p->start) / stickRadius();
        input.HoldStick(Stick::Move, Vec2(off.x, -off.y));
    } else if (p->role == Pointer::Role::Pad) {
        input.DragLookPad(Vec2(delta.x, -delta.y));
    } else if (p->role == Pointer::Role::Widget) {
        input.PushUiAction({UiAction::Kind::Drag, {}, true, pixels});
    }
}

void SdlInput::PointerUp(Input& input, int64_t id, Vec2 pixels) {
    Pointer* p = Find(id);
    if (!p) return;
    if (p->role == Pointer::Role::Stick) input.ReleaseStick(Stick::Move);
    if (p->role == Pointer::Role::Widget) {
        input.PushUiAction({UiAction::Kind::PointerUp, p->widget, true, pixels});
        // Tests again at the point of release: sliding off the widget before letting go gives a
        // PointerUp without a Click. When both are sent, PointerUp comes first.
        if (m_HitTest && m_HitTest(pixels) == p->widget)
            input.PushUiAction({UiAction::Kind::Click, p->widget, true, pixels});
    }
    p->down = false;
}

void SdlInput::Apply(const SDL_Event& e, Input& input) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.NoteFocusLost();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Key key;
        // Auto-repeats are dropped, so a held key counts as one press. key has no value until
        // MapKey returns true.
        if (e.key.repeat == 0 && MapKey(e.key.keysym.scancode, key)) input.SetKey(key, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break; // fingers come as their own events
        const Vec2 delta(float(e.motion.xrel), float(e.motion.yrel));
        // Motion is reported as mouse motion in either case, then also drags the look pad while
        // locked or moves pointer -1 while free. PointerMove flips y itself, so it is given the
        // unflipped delta.
        input.AddMouseMotion(Vec2(delta.x, -delta.y));
        if (m_Locked)
            input.DragLookPad(Vec2(delta.x, -delta.y));
        else
            PointerMove(input, -1, Vec2(float(e.motion.x), float(e.motion.y)), delta);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        MouseButton b;
        if (e.button.button == SDL_BUTTON_LEFT)
            b = MouseButton::Left;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            b = MouseButton::Right;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            b = MouseButton::Middle;
        else
            break;
        // Without a locked cursor the left button plays a finger on the touch controls, and is
        // then not the mouse's button too: a press on the Use control would use twice. A press
        // stays what it began as, whatever the lock does before it is let go.
        if (b == MouseButton::Left) {
            // Decided on the press alone. If the button goes down locked and comes up after an
            // unlock, this stays false throughout, so SetMouseButton gets both the down and the
            // up.
            if (down) m_LeftIsFinger = !m_Locked;
            if (m_LeftIsFinger) {
                // This path skips SetMouseButton, and PointerDown names no device, so the mouse is
                // noted as the last device here.
                if (down) input.SetLastDevice(Device::KeyboardMouse);
                const Vec2 at(float(e.button.x), float(e.button.y));
                if (down)
                    PointerDown(input, -1, at);
                else
                    PointerUp(input, -1, at);
                m_LeftIsFinger = down;
                break;
            }
        }
        input.SetMouseButton(b, down);
        break;
    }
    case SDL_MOUSEWHEEL:
        // Flipped scrolling reports the opposite sign; negating it again gives the same direction
        // on either setting, so a flipped -1 becomes 1.
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
            input.AddMouseWheel(float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break; // the mouse is handled as the mouse
        // Finger ids are per touch device; both together name one finger.
        const int64_t id =
            (int64_t(e.tfinger.touchId) << 20) ^ int64_t(e.tfinger.fingerId) ^ (int64_t(1) << 62);
        // SDL gives finger positions as fractions of the window: x = 0.25 at a width of 1280 is
        // pixel 320, in the left half. For small touch and finger ids the id above is positive, so
        // it cannot meet the mouse's -1.
        const Vec2 at(e.tfinger.x * m_Width, e.tfinger.y * m_Height);
        if (e.type == SDL_FINGERDOWN) {
            input.SetLastDevice(Device::Touch);
            PointerDown(input, id, at);
        } else if (e.type == SDL_FINGERUP)
            PointerUp(input, id, at);
        else
            PointerMove(input, id, at, Vec2(e.tfinger.dx * m_Width, e.tfinger.dy * m_Height));
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For this event which is a device index, while in the other controller events it is an
        // instance id. A pad added while another is active is not opened.
        if (m_ActiveGamepad < 0 && m_Open) {
            const int id = m_Open(e.cdevice.which);
            if (id >= 0) {
                m_ActiveGamepad = id;
                input.SetGamepadConnected(true);
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (e.cdevice.which == m_ActiveGamepad) {
            Disconnect(input);
            // Another pad still plugged in takes over; else keyboard and mouse carry on.
            const int n = SDL_WasInit(SDL_INIT_GAMECONTROLLER) ? SDL_NumJoysticks() : 0;
            for (int i = 0; i < n && m_ActiveGamepad < 0 && m_Open; ++i) {
                const int id = m_Open(i);
                // Passes over the pad that has just gone, should SDL still list it.
                if (id >= 0 && id != e.cdevice.which) {
                    m_ActiveGamepad = id;
                    input.SetGamepadConnected(true);
                }
            }
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        if (e.cbutton.which == m_ActiveGamepad && MapGamepadButton(e.cbutton.button, b))
            input.SetGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis a;
        float sign;
        // Raising -32768 to -32767 keeps the result within -1 to 1. A left stick pushed fully up
        // reads -32768, becomes -1 after the division and 1 after the sign. Triggers run from 0 to
        // 1.
        if (e.caxis.which == m_ActiveGamepad && MapGamepadAxis(e.caxis.axis, a, sign))
            input.SetGamepadAxis(a, sign * std::max(float(e.caxis.value), -kAxisMax) / kAxisMax);
        break;
    }
    default:
        break;
    }
}

} // namespace engine::input
