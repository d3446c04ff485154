/*
 * Builds the text of the hints panel's controls list from the input mapping and the localized
 * texts. OnOpen passes the current device to ControlsText, which adds one line per action. For
 * keyboard and gamepad, the helpers collect the bound keys or buttons and turn their names into
 * what a player reads; touch has fixed texts instead. Empty results travel up as empty strings and
 * are dropped on the way, so an unbound action leaves no line or stray separator.
 */
#include "game/ui/HintsView.h"

#include <array>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/world/World.h"
#include "game/core/Extensions.h"
#include "game/core/text/LocalizationManager.h"
#include "game/ui/Frontend.h"
#include "game/ui/UiElements.h"

namespace game {

namespace {

using engine::input::GamepadButton;
using engine::input::Key;
using engine::input::MouseButton;

// Text ids of the panel's controls list (content/Resources/Texts).
enum TextId : int {
    kWalk = 910,
    kLook = 911,
    kUse = 912,
    kHide = 913,
    kDrop = 914,
    kBreakFree = 915,
    kCrouch = 916,
    kPause = 917,
    kTheMouse = 918,
    kLeftMouseButton = 919,
    kRightMouseButton = 920,
    kLeftStick = 921,
    kRightStick = 922,
    kTouchStick = 923,
    kTouchLook = 924,
    kTouchButtons = 925,
    kTouchButtonsHow = 926,
    kLine = 930, // "{0}: {1}"
};

// The actions listed, each with its mapped button.
struct Action {
    int text;
    const char* button;
};
// The order here is the order of the lines, after walking and looking. The names must match
// buttons in the input mapping.
constexpr std::array<Action, 6> kActions = {{{kUse, "Interact"},
                                              {kHide, "Hide"},
                                              {kDrop, "Drop"},
                                              {kBreakFree, "Disarm"},
                                              {kCrouch, "Crouch"},
                                              {kPause, "PauseMenu"}}};

// A name as written on the key or button: "LeftCtrl" reads "Left Ctrl", the arrows are arrows.
std::string Label(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kSpecial[] = {
        {"Up", "\xE2\x86\x91"},   {"Down", "\xE2\x86\x93"}, {"Left", "\xE2\x86\x90"},
        {"Right", "\xE2\x86\x92"}, {"Escape", "Esc"},       {"Return", "Enter"}};
    // Whole names only, so "Left" becomes an arrow while "LeftCtrl" goes on to the word split
    // below.
    for (const auto& [from, to] : kSpecial)
        if (name == from) return std::string(to);
    // A name of "Num" and one more character keeps just that character: "Num5" reads "5".
    // "NumLock" is longer and becomes "Num Lock".
    if (name.size() == 4 && name.substr(0, 3) == "Num") return std::string(name.substr(3));
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // A space goes in only where a small letter meets a capital, so "PageUp" reads "Page Up",
        // while "F1" and a run of capitals stay whole.
        if (i > 0 && name[i] >= 'A' && name[i] <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += ' ';
        out += name[i];
    }
    return out;
}

// Skips empty items and puts the separator only between entries, so callers need no check for the
// first one.
void Append(std::string& list, const std::string& item, const char* separator = ", ") {
    if (item.empty()) return;
    if (!list.empty()) list += separator;
    list += item;
}

// The pattern comes from the texts too, so a language can set its own order and punctuation.
std::string Line(const LocalizationManager& texts, int what, const std::string& how) {
    return StringExtensions::FormatWith(texts.GetText(kLine), {texts.GetText(what), how});
}

// The walking keys as the mapping has them: forward, left, back, right, then the next set.
std::string WalkKeys(const engine::input::Input& in) {
    const engine::input::AxisId forward = in.FindAxis("Vertical"), side = in.FindAxis("Horizontal");
    const std::array<std::span<const Key>, 4> ways = {in.AxisKeys(forward, true), in.AxisKeys(side, false),
                                                      in.AxisKeys(forward, false), in.AxisKeys(side, true)};
    std::string out;
    // Each pass takes the key at the same index from all four ways. With W and Up for forward and
    // matching pairs for the rest, pass 0 gives "W A S D" and pass 1 the four arrows. A way with
    // fewer keys is left out of the set, and the first set with no key at all ends the loop.
    for (size_t set = 0;; ++set) {
        std::string keys;
        for (const auto& way : ways)
            if (set < way.size()) Append(keys, Label(engine::input::NameOf(way[set])), " ");
        if (keys.empty()) break;
        Append(out, keys);
    }
    return out;
}

std::string ButtonsOf(const engine::input::Input& in, const LocalizationManager& texts, const char* name,
                      bool gamepad) {
    const engine::input::ButtonId id = in.FindButton(name);
    std::string out;
    if (gamepad) {
        // The two stick presses are named by localized text, the other buttons by their own names.
        for (GamepadButton b : in.ButtonGamepad(id))
            Append(out, b == GamepadButton::LeftStick    ? texts.GetText(kLeftStick)
                        : b == GamepadButton::RightStick ? texts.GetText(kRightStick)
                                                         : Label(engine::input::NameOf(b)));
        return out;
    }
    for (Key k : in.ButtonKeys(id))
        Append(out, Label(engine::input::NameOf(k)));
    for (MouseButton b : in.ButtonMouse(id))
        if (b == MouseButton::Left || b == MouseButton::Right)
            Append(out, texts.GetText(b == MouseButton::Left ? kLeftMouseButton : kRightMouseButton));
    return out;
}

} // namespace

std::string ControlsText(const engine::input::Input& in, const LocalizationManager& texts, ControlsDevice device) {
    std::string out;
    auto add = [&](int what, const std::string& how) {
        if (how.empty()) return; // an action the device has no binding for is not listed
        Append(out, Line(texts, what, how), "\n");
    };
    // Touch does not consult the mapping: its three lines describe the on-screen controls.
    if (device == ControlsDevice::Touch) {
        add(kWalk, texts.GetText(kTouchStick));
        add(kLook, texts.GetText(kTouchLook));
        add(kTouchButtons, texts.GetText(kTouchButtonsHow));
        return out;
    }
    const bool gamepad = device == ControlsDevice::Gamepad;
    // The sticks are named directly here; only the keyboard's walking keys are read from the
    // mapping.
    add(kWalk, gamepad ? texts.GetText(kLeftStick) : WalkKeys(in));
    add(kLook, texts.GetText(gamepad ? kRightStick : kTheMouse));
    for (const Action& a : kActions)
        add(a.text, ButtonsOf(in, texts, a.button, gamepad));
    return out;
}

void HintsView::OnInitialize() {
    m_Controls = FindElement<engine::ui::Text>(*this, ViewName(), "TextControls");
}

// Keyboard and mouse, as the frontend reports it, comes before the platform's controller; whatever
// is neither counts as touch.
ControlsDevice HintsView::Device() const {
    if (GetFrontend() && GetFrontend()->IsKeyboardAndMouse()) return ControlsDevice::KeyboardAndMouse;
    if (world().platform().controller() == "gamepad") return ControlsDevice::Gamepad;
    return ControlsDevice::Touch;
}

void HintsView::OnOpen() {
    // Made when the panel opens: the language or the device may have changed since.
    if (engine::ui::Text* text = m_Controls.Get())
        text->text = ControlsText(world().input(), LocalizationManager::Of(world()), Device());
}

void HintsView::State(engine::Fields& f) {
    View::State(f);
    // Worked out at the time of the call, so it can differ from the device the open panel's text
    // was made for.
    int device = static_cast<int>(Device());
    f.Field("Device", device);
}

} // namespace game
