/*
 * Turns each action into a call on the engine's input and one JSON object appended to a growing
 * string. Begin opens the object with frame and verb, Name or Number adds the value, and the
 * action closes the brace before it touches the input. BeginFrame must run before a frame's
 * actions, as it sets the number they are stamped with and ends the last tap.
 */
#include "game/bot/BotHands.h"

#include <cmath>
#include <cstdio>

namespace game {

using engine::input::AxisId;
using engine::input::ButtonId;

BotHands::BotHands(engine::input::Input& input) : m_Input(input) {
    // A long round gives tens of thousands of actions: room for most rounds, so steady play does
    // not grow it.
    m_Script.reserve(1 << 20);
    // The list stays open here; Script() closes it on a copy, so actions can still be appended
    // after a read.
    m_Script = "[";
}

void BotHands::BeginFrame(long frame) {
    m_Frame = frame;
    // As the script's taps do: let go before anything else of the frame.
    if (m_TapRelease) {
        // Not written to the script: the "tap" record stands for both the press and this release.
        m_Input.ReleaseButton(m_TapRelease);
        m_TapRelease = {};
    }
}

void BotHands::Begin(const char* verb) {
    char head[64];
    // The comma goes before each action but the first, so the list has no trailing one. The buffer
    // takes 63 characters: a 20-digit frame leaves 24 for the verb, and "pointerDown", the longest
    // in use, has 11.
    std::snprintf(head, sizeof head, "%s\n {\"frame\": %ld, \"%s\": ", m_Actions ? "," : "", m_Frame, verb);
    m_Script += head;
    ++m_Actions;
}

void BotHands::Name(std::string_view name) {
    m_Script += '"';
    for (char c : name) {
        if (c == '"' || c == '\\') m_Script += '\\';
        m_Script += c;
    }
    m_Script += '"';
}

void BotHands::Number(float value) {
    // Nine digits bring a float back bit for bit.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    m_Script += text;
}

void BotHands::Press(ButtonId button) {
    if (!button) return;
    Begin("press");
    Name(m_Input.ButtonName(button));
    m_Script += '}';
    m_Input.PressButton(button);
}

void BotHands::Release(ButtonId button) {
    if (!button) return;
    Begin("release");
    Name(m_Input.ButtonName(button));
    m_Script += '}';
    m_Input.ReleaseButton(button);
}

void BotHands::Tap(ButtonId button) {
    if (!button || m_TapRelease) return; // one tap a frame, as a thumb gives
    Begin("tap");
    Name(m_Input.ButtonName(button));
    m_Script += '}';
    m_Input.PressButton(button);
    m_TapRelease = button;
}

void BotHands::Axis(AxisId axis, float value) {
    if (!axis) return;
    const auto i = static_cast<size_t>(axis.index);
    // NaN equals nothing, itself included, so the first value given to an axis gets through even
    // when it is 0.
    if (m_AxisValues.size() <= i) m_AxisValues.resize(i + 1, std::nanf(""));
    if (m_AxisValues[i] == value) return;
    m_AxisValues[i] = value;
    Begin("axis");
    Name(m_Input.AxisName(axis));
    m_Script += ", \"value\": ";
    Number(value);
    m_Script += '}';
    m_Input.SetAxisOverride(axis, value);
}

void BotHands::ClearAxis(AxisId axis) {
    if (!axis) return;
    const auto i = static_cast<size_t>(axis.index);
    // Back to NaN, so setting the same value again after a clear is not taken for a repeat.
    if (i < m_AxisValues.size()) m_AxisValues[i] = std::nanf("");
    Begin("axis");
    Name(m_Input.AxisName(axis));
    m_Script += ", \"value\": null}";
    m_Input.ClearAxisOverride(axis);
}

void BotHands::Stick(engine::Vec2 value) {
    // m_Stick starts at [0, 0], so without the held flag a first push to the centre would be
    // dropped as a repeat.
    if (m_StickHeld && value.x == m_Stick.x && value.y == m_Stick.y) return;
    Begin("joystick");
    m_Script += '[';
    Number(value.x);
    m_Script += ", ";
    Number(value.y);
    m_Script += "]}";
    m_Input.HoldStick(engine::input::Stick::Move, value);
    m_Stick = value;
    m_StickHeld = true;
}

void BotHands::ReleaseStick() {
    if (!m_StickHeld) return;
    Begin("joystick");
    m_Script += "\"release\"}";
    m_Input.ReleaseStick(engine::input::Stick::Move);
    m_StickHeld = false;
}

void BotHands::LookPad(engine::Vec2 delta) {
    // A drag is a movement, not a state: equal drags in a row each count, and just the empty one
    // is skipped.
    if (delta.x == 0 && delta.y == 0) return;
    Begin("lookPad");
    m_Script += '[';
    Number(delta.x);
    m_Script += ", ";
    Number(delta.y);
    m_Script += "]}";
    m_Input.DragLookPad(delta);
}

void BotHands::Ui(engine::input::UiAction::Kind kind, const char* verb, std::string_view path) {
    Begin(verb);
    Name(path);
    m_Script += '}';
    m_Input.PushUiAction(kind, path);
}

void BotHands::Click(std::string_view path) {
    Ui(engine::input::UiAction::Kind::Click, "click", path);
}
void BotHands::PointerDown(std::string_view path) {
    Ui(engine::input::UiAction::Kind::PointerDown, "pointerDown", path);
}
void BotHands::PointerUp(std::string_view path) {
    Ui(engine::input::UiAction::Kind::PointerUp, "pointerUp", path);
}
void BotHands::Focus(std::string_view path) {
    Ui(engine::input::UiAction::Kind::Focus, "focus", path);
}

} // namespace game
