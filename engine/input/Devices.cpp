/*
 * Turns input controls into text and back. The name tables are arrays indexed by enum value, so
 * NameOf is one lookup and Parse runs the shared Find over the same table, which makes the two
 * inverses of each other. The prompt tables are separate and go one way: their texts are for
 * display and can repeat, as "Shift" does for both shift keys. The tables must keep the order of
 * the enums in Devices.h.
 */
#include "engine/input/Devices.h"

#include <array>

namespace engine::input {

namespace {

// Order is the contract: entry n names the enumerator with value n. The size comes from
// Key::Count, so one name too many does not compile, while one too few leaves an empty name at the
// end, and a swap goes unnoticed.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "A",         "B",          "C",        "D",         "E",         "F",        "G",     "H",    "I",
    "J",         "K",          "L",        "M",         "N",         "O",        "P",     "Q",    "R",
    "S",         "T",          "U",        "V",         "W",         "X",        "Y",     "Z",    "Num0",
    "Num1",      "Num2",       "Num3",     "Num4",      "Num5",      "Num6",     "Num7",  "Num8", "Num9",
    "Space",     "Return",     "Escape",   "Tab",       "Backspace", "Left",     "Right", "Up",   "Down",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt",   "RightAlt", "F1",    "F2",   "F3",
    "F4",        "F5",         "F6",       "F7",        "F8",        "F9",       "F10",   "F11",  "F12"};
constexpr std::array<std::string_view, static_cast<size_t>(MouseButton::Count)> kMouseButtonNames = {
    "Left", "Right", "Middle"};
constexpr std::array<std::string_view, static_cast<size_t>(GamepadButton::Count)> kGamepadButtonNames = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DpadUp",
    "DpadDown",
    "DpadLeft",
    "DpadRight"};
constexpr std::array<std::string_view, static_cast<size_t>(GamepadAxis::Count)> kGamepadAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
constexpr std::array<std::string_view, static_cast<size_t>(MouseAxis::Count)> kMouseAxisNames = {"X", "Y",
                                                                                                 "Wheel"};

// Letters and digits as they are printed on the keys; the rest shortened to fit a key cap.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyPromptNames = {
    "A",     "B",     "C",    "D",    "E",    "F",     "G",     "H",     "I",    "J",    "K",   "L",   "M",
    "N",     "O",     "P",    "Q",    "R",    "S",     "T",     "U",     "V",    "W",    "X",   "Y",   "Z",
    "0",     "1",     "2",    "3",    "4",    "5",     "6",     "7",     "8",    "9",    "Space", "Enter",
    "Esc",   "Tab",   "Bksp", "Left", "Right", "Up",   "Down",  "Shift", "Shift", "Ctrl", "Ctrl", "Alt",
    "Alt",   "F1",    "F2",   "F3",   "F4",   "F5",    "F6",    "F7",    "F8",   "F9",   "F10", "F11", "F12"};
constexpr std::array<std::string_view, static_cast<size_t>(MouseButton::Count)> kMousePromptNames = {
    "LMB", "RMB", "MMB"};
constexpr std::array<std::string_view, static_cast<size_t>(GamepadButton::Count)> kGamepadPromptNames = {
    "A", "B", "X", "Y", "Back", "Home", "Start", "L3", "R3", "LB", "RB", "Up", "Down", "Left", "Right"};

// Compares exact text, case included. The position found becomes the enum value: "Num1" is entry
// 27, which is Key::Num1. A name not in the table returns false and leaves out as it was.
template <class E, size_t N>
bool Find(const std::array<std::string_view, N>& names, std::string_view name, E& out) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

} // namespace

// The unnamed parameter only selects the overload. The numbers must match Stick's enumerators;
// Count is left out because it is no stick. The object is built on the first call and the
// reference stays valid afterwards.
const EnumInfo& DescribeEnum(Stick) {
    static const EnumInfo info{"Stick", {{"Move", 0}, {"Look", 1}}};
    return info;
}

const EnumInfo& DescribeEnum(Device) {
    static const EnumInfo info{"Device", {{"None", 0}, {"KeyboardMouse", 1}, {"Gamepad", 2}, {"Touch", 3}}};
    return info;
}

// The control must be a real one: Count would index past the table. The view points to a string
// literal, so it may be kept.
std::string_view PromptName(Key key) {
    return kKeyPromptNames[static_cast<size_t>(key)];
}
std::string_view PromptName(MouseButton button) {
    return kMousePromptNames[static_cast<size_t>(button)];
}
std::string_view PromptName(GamepadButton button) {
    return kGamepadPromptNames[static_cast<size_t>(button)];
}

std::string_view NameOf(Key key) {
    return kKeyNames[static_cast<size_t>(key)];
}
std::string_view NameOf(MouseButton button) {
    return kMouseButtonNames[static_cast<size_t>(button)];
}
std::string_view NameOf(GamepadButton button) {
    return kGamepadButtonNames[static_cast<size_t>(button)];
}
std::string_view NameOf(GamepadAxis axis) {
    return kGamepadAxisNames[static_cast<size_t>(axis)];
}
std::string_view NameOf(MouseAxis axis) {
    return kMouseAxisNames[static_cast<size_t>(axis)];
}
// The type of out picks the table, which matters as names repeat between them: "Left" is both an
// arrow key and a mouse button.
bool Parse(std::string_view name, Key& out) {
    return Find(kKeyNames, name, out);
}
bool Parse(std::string_view name, MouseButton& out) {
    return Find(kMouseButtonNames, name, out);
}
bool Parse(std::string_view name, GamepadButton& out) {
    return Find(kGamepadButtonNames, name, out);
}
bool Parse(std::string_view name, GamepadAxis& out) {
    return Find(kGamepadAxisNames, name, out);
}
bool Parse(std::string_view name, MouseAxis& out) {
    return Find(kMouseAxisNames, name, out);
}

} // namespace engine::input
