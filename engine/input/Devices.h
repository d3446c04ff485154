#pragma once
// The physical controls the input mapping refers to, with the names the mapping file uses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/data/Enum.h"

namespace engine::input {

enum class Key : uint8_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class MouseButton : uint8_t { Left, Right, Middle, Count };

enum class GamepadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// Sticks in [-1, 1] with up and right positive; triggers in [0, 1].
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Mouse movement in pixels this frame, up and right positive; wheel in notches.
enum class MouseAxis : uint8_t { X, Y, Wheel, Count };

// The touch package's virtual sticks, which scripts, fingers or keys hold.
enum class Stick : uint8_t { Move, Look, Count };
const EnumInfo& DescribeEnum(Stick);

template <class E>
constexpr size_t Index(E e) {
    return static_cast<size_t>(e);
}

// The device family a player last used; prompts show that family's keys or buttons.
enum class Device : uint8_t { None, KeyboardMouse, Gamepad, Touch };
const EnumInfo& DescribeEnum(Device);

// Short names for a prompt on the screen ("E", "Esc", "Ctrl", "LMB", "A", "LB", "Start").
std::string_view PromptName(Key key);
std::string_view PromptName(MouseButton button);
std::string_view PromptName(GamepadButton button);

// Names as written in the mapping file and in scripts ("A", "Num1", "Return", "LeftShift").
std::string_view NameOf(Key key);
std::string_view NameOf(MouseButton button);
std::string_view NameOf(GamepadButton button);
std::string_view NameOf(GamepadAxis axis);
std::string_view NameOf(MouseAxis axis);
bool Parse(std::string_view name, Key& out);
bool Parse(std::string_view name, MouseButton& out);
bool Parse(std::string_view name, GamepadButton& out);
bool Parse(std::string_view name, GamepadAxis& out);
bool Parse(std::string_view name, MouseAxis& out);

} // namespace engine::input
