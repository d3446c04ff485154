/*
 * Collects raw device state and turns it once a frame into named buttons and axes. LoadConfigText
 * replaces the mapping, and ids are indices into its lists. Setters such as SetKey record what is
 * held and, in a separate tapped flag, what went down during the frame. BeginFrame clears the
 * per-frame values, lets the backend poll, then calls ResolveState, which derives the held, down
 * and up bits and the axis values. Buttons pressed and axes overridden by id join in that same
 * step, and keys can hold the virtual move stick through KeysToStick.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "engine/data/detail/JsonFields.h"

namespace engine::input {

namespace {

using json = nlohmann::json;

// Held now, held at the end of the last frame, went down at some moment of this frame: the
// last one catches a press and release that both fall between two frames.
uint8_t Edge(bool held, bool before, bool tapped) {
    // Bits: 1 held, 2 went down, 4 went up. A press and release between two frames (only tapped
    // true) gives 2 + 4 = 6, both edges at once. A key let go and pressed again within a frame
    // gives 1: no edge shows.
    uint8_t s = 0;
    if (held) s |= 1;
    if (!before && (held || tapped)) s |= 2;
    if (!held && (before || tapped)) s |= 4;
    return s;
}

// Reads checked fields from the JSON mapping. Each failure throws with the file and the current
// place, and LoadConfigText catches it. The file name is held by reference and must outlive the
// reader.
struct ConfigReader {
    const std::string& file;
    std::string place;

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(file + ": " + place + ": " + what);
    }
    template <class E>
    void Names(const json& object, const char* field, std::vector<E>& out, const char* what) const {
        // A missing field leaves the list empty, while a wrong one fails. E selects the Parse
        // overload and so the set of names accepted.
        auto it = object.find(field);
        if (it == object.end()) return;
        if (!it->is_array()) Fail(std::string("\"") + field + "\": expected a list of " + what + " names");
        for (const json& n : *it) {
            E e{};
            if (!n.is_string() || !Parse(n.get<std::string>(), e))
                Fail(std::string("\"") + field + "\": unknown " + what + " " + n.dump());
            out.push_back(e);
        }
    }
    template <class E>
    int One(const json& object, const char* field, const char* what) const {
        // -1 stands for no control, because 0 is a real enumerator (LeftX, X); AxisValue tests for
        // >= 0.
        auto it = object.find(field);
        if (it == object.end()) return -1;
        E e{};
        if (!it->is_string() || !Parse(it->get<std::string>(), e))
            Fail(std::string("\"") + field + "\": unknown " + what + " " + it->dump());
        return static_cast<int>(e);
    }
    float Number(const json& object, const char* field, float fallback) const {
        auto it = object.find(field);
        if (it == object.end()) return fallback;
        float v = 0;
        if (!FitsFloat(*it, v)) Fail(std::string("\"") + field + "\": expected a number in the float range");
        return v;
    }
    bool Flag(const json& object, const char* field) const {
        auto it = object.find(field);
        if (it == object.end()) return false;
        if (!it->is_boolean()) Fail(std::string("\"") + field + "\": expected true or false");
        return it->get<bool>();
    }
    // Makes a misspelt field an error instead of a setting that silently does nothing.
    void OnlyKnown(const json& object, std::initializer_list<const char*> known) const {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                Fail("unknown field \"" + it.key() + "\"");
    }
    // Has to run before the entry's other reads, as it sets the place their errors report: first
    // buttons[2], then buttons[2] "Jump" once the name is known.
    std::string Name(const json& object, size_t index, const char* list) {
        place = std::string(list) + "[" + std::to_string(index) + "]";
        if (!object.is_object()) Fail("expected an object");
        auto it = object.find("name");
        if (it == object.end() || !it->is_string() || it->get<std::string>().empty())
            Fail("expected a \"name\"");
        place += " \"" + it->get<std::string>() + "\"";
        return it->get<std::string>();
    }
};

} // namespace

Input::Input(World& world) : m_World(world) {
    m_UiActions.reserve(16);
    const std::filesystem::path file = world.contentDir() / "Project" / "input.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return; // content without input: nothing is mapped
    std::string error;
    if (!LoadConfig(file, error)) log::Error(m_World, error);
}

Input::~Input() = default;

bool Input::LoadConfig(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!ReadWholeFile(file, text, error)) {
        m_ConfigError = error;
        return false;
    }
    return LoadConfigText(text, file.string(), error);
}

// Builds the new mapping in locals and moves it into the members only after the last check, so a
// failed load leaves the mapping in use untouched and only sets error and m_ConfigError.
bool Input::LoadConfigText(const std::string& text, const std::string& fileName, std::string& error) {
    std::vector<Button> buttons;
    std::vector<Axis> axes;
    std::string touchX, touchY;
    json doc;
    if (!ParseJson(text, fileName, doc, error)) {
        m_ConfigError = error;
        return false;
    }
    try {
        ConfigReader r{fileName, "top level"};
        if (!doc.is_object()) r.Fail("expected an object");
        r.OnlyKnown(doc, {"buttons", "axes", "touch"});
        // value() returns a copy; binding it to a const reference keeps it alive to the end of the
        // block.
        const json& bs = doc.value("buttons", json::array());
        const json& as = doc.value("axes", json::array());
        if (!bs.is_array()) r.Fail("\"buttons\": expected a list");
        if (!as.is_array()) r.Fail("\"axes\": expected a list");
        for (size_t i = 0; i < bs.size(); ++i) {
            Button b;
            b.name = r.Name(bs[i], i, "buttons");
            r.OnlyKnown(bs[i], {"name", "keys", "mouse", "gamepad"});
            r.Names(bs[i], "keys", b.keys, "key");
            r.Names(bs[i], "mouse", b.mouse, "mouse button");
            r.Names(bs[i], "gamepad", b.gamepad, "gamepad button");
            for (const Button& other : buttons)
                if (other.name == b.name) r.Fail("a second button of that name");
            buttons.push_back(std::move(b));
        }
        for (size_t i = 0; i < as.size(); ++i) {
            Axis a;
            a.name = r.Name(as[i], i, "axes");
            r.OnlyKnown(as[i], {"name", "negativeKeys", "positiveKeys", "negativeGamepad", "positiveGamepad",
                                "gamepadAxis", "mouse", "scale", "deadZone", "invert"});
            r.Names(as[i], "negativeKeys", a.negativeKeys, "key");
            r.Names(as[i], "positiveKeys", a.positiveKeys, "key");
            r.Names(as[i], "negativeGamepad", a.negativeGamepad, "gamepad button");
            r.Names(as[i], "positiveGamepad", a.positiveGamepad, "gamepad button");
            a.gamepadAxis = r.One<GamepadAxis>(as[i], "gamepadAxis", "gamepad axis");
            a.mouseAxis = r.One<MouseAxis>(as[i], "mouse", "mouse axis");
            a.scale = r.Number(as[i], "scale", 1);
            a.deadZone = r.Number(as[i], "deadZone", 0);
            // A dead zone of 1 would make AxisValue divide by 1 - deadZone = 0.
            if (!(a.deadZone >= 0 && a.deadZone < 1)) r.Fail("\"deadZone\": expected a value in [0, 1)");
            a.invert = r.Flag(as[i], "invert");
            for (const Axis& other : axes)
                if (other.name == a.name) r.Fail("a second axis of that name");
            axes.push_back(std::move(a));
        }
        // Ids store the index as int16_t; with at most 32767 entries the last index is 32766,
        // which fits.
        if (buttons.size() > 0x7fff || axes.size() > 0x7fff) r.Fail("too many buttons or axes");
        touchX.clear();
        touchY.clear();
        if (auto t = doc.find("touch"); t != doc.end()) {
            r.place = "touch";
            if (!t->is_object()) r.Fail("expected an object");
            r.OnlyKnown(*t, {"moveX", "moveY"});
            for (auto [field, out] : {std::pair{"moveX", &touchX}, std::pair{"moveY", &touchY}}) {
                auto f = t->find(field);
                if (f == t->end()) continue;
                if (!f->is_string()) r.Fail(std::string("\"") + field + "\": expected an axis name");
                const std::string& name = *out = f->get<std::string>();
                if (std::none_of(axes.begin(), axes.end(), [&](const Axis& a) { return a.name == name; }))
                    r.Fail(std::string("\"") + field + "\": no axis named \"" + *out + "\"");
            }
        }
    } catch (const std::exception& e) {
        error = e.what();
        m_ConfigError = error;
        return false;
    }
    m_Buttons = std::move(buttons);
    m_Axes = std::move(axes);
    // The state arrays run parallel to the lists, so they are resized together with them. This
    // also drops held states, presses and axis overrides made under the old mapping.
    m_ButtonState.assign(m_Buttons.size(), 0);
    m_ButtonPressed.assign(m_Buttons.size(), 0);
    m_ButtonTapped.assign(m_Buttons.size(), 0);
    m_AxisValue.assign(m_Axes.size(), 0.f);
    m_AxisOverride.assign(m_Axes.size(), 0.f);
    m_AxisOverridden.assign(m_Axes.size(), 0);
    m_TouchMoveXName = std::move(touchX);
    m_TouchMoveYName = std::move(touchY);
    // Looked up again, since an index is only good for the list it was found in. A name not given
    // leaves an invalid id, which KeyValue reads as 0.
    m_TouchMoveX = FindAxis(m_TouchMoveXName);
    m_TouchMoveY = FindAxis(m_TouchMoveYName);
    m_ConfigError.clear();
    // Counts successful loads only; ids and spans taken before one refer to the replaced lists.
    ++m_ConfigVersion;
    return true;
}

ButtonId Input::FindButton(std::string_view name) const {
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        if (m_Buttons[i].name == name) return ButtonId{static_cast<int16_t>(i)};
    return {};
}

AxisId Input::FindAxis(std::string_view name) const {
    for (size_t i = 0; i < m_Axes.size(); ++i)
        if (m_Axes[i].name == name) return AxisId{static_cast<int16_t>(i)};
    return {};
}

std::string_view Input::ButtonName(ButtonId id) const {
    return id ? m_Buttons[id.index].name : std::string_view();
}
std::span<const Key> Input::ButtonKeys(ButtonId id) const {
    // The span points into m_Buttons, so it does not outlive a reload of the mapping.
    if (!id || size_t(id.index) >= m_Buttons.size()) return {};
    return m_Buttons[id.index].keys;
}
std::span<const MouseButton> Input::ButtonMouse(ButtonId id) const {
    if (!id || size_t(id.index) >= m_Buttons.size()) return {};
    return m_Buttons[id.index].mouse;
}
std::span<const GamepadButton> Input::ButtonGamepad(ButtonId id) const {
    if (!id || size_t(id.index) >= m_Buttons.size()) return {};
    return m_Buttons[id.index].gamepad;
}
std::string_view Input::AxisName(AxisId id) const {
    return id ? m_Axes[id.index].name : std::string_view();
}

std::span<const Key> Input::AxisKeys(AxisId id, bool positive) const {
    if (!id) return {};
    const Axis& a = m_Axes[id.index];
    return positive ? std::span<const Key>(a.positiveKeys) : std::span<const Key>(a.negativeKeys);
}

// The order matters: clearing after Poll would wipe the new input, and resolving before it would
// show the last frame's.
void Input::BeginFrame(float realDeltaTime) {
    // Deltas and taps belong to one frame.
    m_KeysTapped.fill(false);
    m_MouseTapped.fill(false);
    m_GamepadTapped.fill(false);
    std::fill(m_ButtonTapped.begin(), m_ButtonTapped.end(), 0);
    m_MouseMotion.fill(0.f);
    m_LookPadDelta = Vec2(0, 0);
    m_LookPadTouched = false;
    m_UiActionCount = 0;
    m_FocusLost = false;
    // The world's clocks still hold the previous frame's values here.
    if (m_Backend) m_Backend->Poll(*this, m_World.time().frameCount + 1, m_World.time().realTime);
    ResolveState();
}

// Each state array still holds the last call's result when Edge reads its held bit, so the down
// edge of a control that stays held lasts exactly one call.
void Input::ResolveState() {
    m_AnyButtonDown = false;
    for (size_t k = 0; k < m_Keys.size(); ++k) {
        m_KeyState[k] = Edge(m_Keys[k], m_KeyState[k] & kHeld, m_KeysTapped[k]);
        m_AnyButtonDown |= (m_KeyState[k] & kDown) != 0;
    }
    for (size_t m = 0; m < m_Mouse.size(); ++m) {
        m_MouseState[m] = Edge(m_Mouse[m], m_MouseState[m] & kHeld, m_MouseTapped[m]);
        m_AnyButtonDown |= (m_MouseState[m] & kDown) != 0;
    }
    for (size_t g = 0; g < m_Gamepad.size(); ++g) {
        m_GamepadState[g] = Edge(m_Gamepad[g], m_GamepadState[g] & kHeld, m_GamepadTapped[g]);
        m_AnyButtonDown |= (m_GamepadState[g] & kDown) != 0;
    }
    for (size_t i = 0; i < m_Buttons.size(); ++i) {
        const Button& b = m_Buttons[i];
        // A button is the OR of its sources, and the edge is taken on the result: pressing a
        // second bound key while the first is held gives no new down edge.
        bool held = m_ButtonPressed[i], tapped = m_ButtonTapped[i];
        for (Key k : b.keys)
            held |= m_Keys[Index(k)], tapped |= m_KeysTapped[Index(k)];
        for (MouseButton m : b.mouse)
            held |= m_Mouse[Index(m)], tapped |= m_MouseTapped[Index(m)];
        for (GamepadButton g : b.gamepad)
            held |= m_Gamepad[Index(g)], tapped |= m_GamepadTapped[Index(g)];
        m_ButtonState[i] = Edge(held, m_ButtonState[i] & kHeld, tapped);
        m_AnyButtonDown |= (m_ButtonState[i] & kDown) != 0;
    }
    // An override replaces the computed value outright, so scale, dead zone and invert do not
    // touch it.
    for (size_t i = 0; i < m_Axes.size(); ++i)
        m_AxisValue[i] = m_AxisOverridden[i] ? m_AxisOverride[i] : AxisValue(m_Axes[i]);
    if (m_KeysDriveStick) KeysToStick();
}

// Gives -1, 0 or 1 from the keys alone; opposite keys held together cancel to 0, and an axis that
// is not mapped gives 0.
float Input::KeyValue(AxisId id) const {
    if (!id) return 0;
    const Axis& a = m_Axes[id.index];
    auto any = [this](const std::vector<Key>& keys) {
        return std::any_of(keys.begin(), keys.end(), [this](Key k) { return m_Keys[Index(k)]; });
    };
    return (any(a.positiveKeys) ? 1.f : 0.f) - (any(a.negativeKeys) ? 1.f : 0.f);
}

// Keys hold the stick only while no finger does, and let go of it only if they held it.
void Input::KeysToStick() {
    const Vec2 v(KeyValue(m_TouchMoveX), KeyValue(m_TouchMoveY));
    if (v != Vec2(0, 0)) {
        // m_StickByKeys records who holds the stick: a hold that did not come from keys is neither
        // overwritten here nor released below.
        if (!m_StickHeld[Index(Stick::Move)] || m_StickByKeys) {
            HoldStick(Stick::Move, v);
            m_StickByKeys = true;
        }
    } else if (m_StickByKeys) {
        ReleaseStick(Stick::Move);
        m_StickByKeys = false;
    }
}

// The sources compete instead of adding up: the value farthest from 0 wins, and on a tie the
// earlier offer stays. A key at 1 beats a stick at 0.4.
float Input::AxisValue(const Axis& a) const {
    float best = 0;
    auto offer = [&best](float v) {
        if (std::fabs(v) > std::fabs(best)) best = v;
    };
    auto any = [](const auto& list, const auto& state) {
        for (auto e : list)
            if (state[Index(e)]) return true;
        return false;
    };
    offer((any(a.positiveKeys, m_Keys) ? 1.f : 0.f) - (any(a.negativeKeys, m_Keys) ? 1.f : 0.f));
    offer((any(a.positiveGamepad, m_Gamepad) ? 1.f : 0.f) - (any(a.negativeGamepad, m_Gamepad) ? 1.f : 0.f));
    if (a.gamepadAxis >= 0) {
        float v = m_GamepadAxes[a.gamepadAxis];
        // With a dead zone of 0.2, a stick at -0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, and
        // copysign restores the sign: -0.5.
        const float m = std::fabs(v);
        // Rescaled past the dead zone so the stick still reaches full value at its end.
        v = m <= a.deadZone ? 0.f : std::copysign((m - a.deadZone) / (1 - a.deadZone), v);
        offer(v * a.scale);
    }
    if (a.mouseAxis >= 0) offer(m_MouseMotion[a.mouseAxis] * a.scale);
    // Applied to the winner, so invert flips keys and buttons as well as the stick.
    return a.invert ? -best : best;
}

void Input::SetCursorLocked(bool locked) {
    if (m_CursorLocked == locked) return;
    m_CursorLocked = locked;
    if (m_Backend) m_Backend->ApplyCursor(m_CursorLocked, m_CursorVisible);
}

void Input::SetCursorVisible(bool visible) {
    if (m_CursorVisible == visible) return;
    m_CursorVisible = visible;
    if (m_Backend) m_Backend->ApplyCursor(m_CursorLocked, m_CursorVisible);
}

// The tap is set only on a change from up to down, so repeated down events add none, and it must
// be tested before the held state is overwritten. A release later in the frame leaves the tap set
// for ResolveState.
void Input::SetKey(Key key, bool down) {
    if (down) m_LastDevice = Device::KeyboardMouse;
    if (down && !m_Keys[Index(key)]) m_KeysTapped[Index(key)] = true;
    m_Keys[Index(key)] = down;
}

void Input::SetMouseButton(MouseButton button, bool down) {
    if (down) m_LastDevice = Device::KeyboardMouse;
    if (down && !m_Mouse[Index(button)]) m_MouseTapped[Index(button)] = true;
    m_Mouse[Index(button)] = down;
}

void Input::AddMouseMotion(Vec2 pixels) {
    if (pixels != Vec2(0, 0)) m_LastDevice = Device::KeyboardMouse;
    m_MouseMotion[Index(MouseAxis::X)] += pixels.x;
    m_MouseMotion[Index(MouseAxis::Y)] += pixels.y;
}

void Input::AddMouseWheel(float notches) {
    m_MouseMotion[Index(MouseAxis::Wheel)] += notches;
}

void Input::SetGamepadButton(GamepadButton button, bool down) {
    if (down) m_LastDevice = Device::Gamepad;
    if (down && !m_Gamepad[Index(button)]) m_GamepadTapped[Index(button)] = true;
    m_Gamepad[Index(button)] = down;
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
    // Triggers stop at 0, sticks at -1. Non-finite values become 0, because clamp would let a NaN
    // through.
    const float lo = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger ? 0.f : -1.f;
    m_GamepadAxes[Index(axis)] = std::isfinite(value) ? std::clamp(value, lo, 1.f) : 0.f;
    // A resting stick drifts; only a push that means something takes the prompts over.
    if (std::fabs(m_GamepadAxes[Index(axis)]) > 0.5f) m_LastDevice = Device::Gamepad;
}

// Holds the button until ReleaseButton or a reload; the next ResolveState merges it with the
// mapped controls. Pressing again while held adds no tap.
void Input::PressButton(ButtonId id) {
    if (!id) return;
    if (!m_ButtonPressed[id.index]) m_ButtonTapped[id.index] = 1;
    m_ButtonPressed[id.index] = 1;
}

void Input::ReleaseButton(ButtonId id) {
    if (id) m_ButtonPressed[id.index] = 0;
}

void Input::SetAxisOverride(AxisId id, float value) {
    if (!id) return;
    m_AxisOverride[id.index] = std::isfinite(value) ? value : 0.f;
    m_AxisOverridden[id.index] = 1;
}

void Input::ClearAxisOverride(AxisId id) {
    if (id) m_AxisOverridden[id.index] = 0;
}

void Input::HoldStick(Stick s, Vec2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) value = Vec2(0, 0);
    // Limits the length, not each part, so the direction is kept: (3, 4) has length 5 and becomes
    // (0.6, 0.8).
    const float length = glm::length(value);
    m_Sticks[Index(s)] = length > 1 ? value / length : value;
    m_StickHeld[Index(s)] = true;
}

void Input::ReleaseStick(Stick s) {
    m_Sticks[Index(s)] = Vec2(0, 0);
    m_StickHeld[Index(s)] = false;
    m_StickRadius[Index(s)] = 0;
}

void Input::DragLookPad(Vec2 delta) {
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) m_LookPadDelta += delta;
    m_LookPadTouched = true;
}

void Input::PushUiAction(UiAction action) {
    // Several moves in one frame: only where the pointer ended up matters.
    if (action.kind == UiAction::Kind::Drag && m_UiActionCount > 0 &&
        m_UiActions[m_UiActionCount - 1].kind == UiAction::Kind::Drag) {
        m_UiActions[m_UiActionCount - 1].pixels = action.pixels;
        return;
    }
    // Only a drag directly after a drag is merged, so drags stay in order with the other actions.
    NextUiSlot() = std::move(action);
}

// Overwrites these fields in place, because the slot may still hold an action of an earlier frame;
// assign can reuse the string's memory.
void Input::PushUiAction(UiAction::Kind kind, std::string_view path) {
    UiAction& a = NextUiSlot();
    a.kind = kind;
    a.path.assign(path);
    a.hasPixels = false;
    a.pixels = Vec2(0, 0);
}

// Slots past m_UiActionCount are leftovers to reuse. The list grows only when none is left, and
// growing can move the slots, so the reference is good until the next call.
UiAction& Input::NextUiSlot() {
    if (m_UiActionCount == m_UiActions.size()) m_UiActions.emplace_back();
    return m_UiActions[m_UiActionCount++];
}

void Input::Rumble(float low, float high, float seconds) {
    ++m_Rumbles;
    if (m_Backend) m_Backend->Rumble(low, high, seconds);
}

void Input::SetBackend(std::unique_ptr<Backend> backend) {
    m_Backend = std::move(backend);
    // A new backend has not seen earlier cursor calls, so it gets the current state at once.
    if (m_Backend) m_Backend->ApplyCursor(m_CursorLocked, m_CursorVisible);
}

} // namespace engine::input
