#pragma once
// Named buttons and axes, mapped to keys, mouse and gamepad in content/Project/input.json, and
// the frame's input state. Names are resolved to ids once; the per-frame queries take ids.
//
// Each frame a backend (scripted now, SDL in play) writes the device events into the feed
// operations below; BeginFrame then works out what went down, went up, is held, and every
// axis value, so queries during the frame are plain reads.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Devices.h"
#include "engine/math/Math.h"

namespace engine {
class World;
}

namespace engine::input {

class Input;

// Index of a named button or axis; default-constructed is "none", which every query answers
// with false or 0.
struct ButtonId {
    int16_t index = -1;
    explicit operator bool() const { return index >= 0; }
    bool operator==(const ButtonId&) const = default;
};
struct AxisId {
    int16_t index = -1;
    explicit operator bool() const { return index >= 0; }
    bool operator==(const AxisId&) const = default;
};

// Where this frame's device events come from.
class Backend {
public:
    virtual ~Backend() = default;
    // Called first in every frame; frame is the number of the frame beginning (1 for the first),
    // realTime the real seconds before it.
    virtual void Poll(Input& input, long frame, double realTime) = 0;
    // The game changed the cursor lock or visibility.
    virtual void ApplyCursor(bool locked, bool visible) {}
    // Shakes the gamepad in use: strengths 0..1 of its low and high motors, for seconds.
    virtual void Rumble(float low, float high, float seconds) {}
};

// A UI event a script asks for, kept for the UI to deliver in its phase of the frame.
struct UiAction {
    // Drag: the pointer pressed on a widget moved; it names no widget (the pressed one is meant).
    enum class Kind : uint8_t { Click, PointerDown, PointerUp, Focus, Drag };
    Kind kind = Kind::Click;
    std::string path; // object path of the UI element ("scene/Canvas/ButtonPlay")
    bool hasPixels = false;
    Vec2 pixels{0, 0}; // where the pointer is, in window pixels from the top left
};

class Input {
public:
    explicit Input(World& world);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Frame phase 1: reads the backend's events into this frame's state.
    void BeginFrame(float realDeltaTime);

    // The mapping. The world's input loads content/Project/input.json when it is made (content
    // without that file maps nothing); a bad file is logged and kept in configError(). A failed
    // load leaves the mapping it had.
    bool LoadConfig(const std::filesystem::path& file, std::string& error);
    bool LoadConfigText(const std::string& text, const std::string& fileName, std::string& error);
    const std::string& configError() const { return m_ConfigError; }
    // Counts the mappings loaded, so ids resolved from names can be resolved again after a change.
    int configVersion() const { return m_ConfigVersion; }

    ButtonId FindButton(std::string_view name) const;
    AxisId FindAxis(std::string_view name) const;
    std::string_view ButtonName(ButtonId id) const;
    std::string_view AxisName(AxisId id) const;
    // What a button is mapped to, in the mapping's order (empty for none), for a screen that
    // tells the player which key does what.
    std::span<const Key> ButtonKeys(ButtonId id) const;
    std::span<const MouseButton> ButtonMouse(ButtonId id) const;
    std::span<const GamepadButton> ButtonGamepad(ButtonId id) const;
    // An axis's keys on one side, its gamepad stick axis and mouse axis (-1 for none).
    std::span<const Key> AxisKeys(AxisId id, bool positive) const;
    int AxisGamepad(AxisId id) const { return id ? m_Axes[id.index].gamepadAxis : -1; }
    int AxisMouse(AxisId id) const { return id ? m_Axes[id.index].mouseAxis : -1; }
    size_t buttonCount() const { return m_Buttons.size(); }
    size_t axisCount() const { return m_Axes.size(); }

    // This frame's state.
    bool GetButtonDown(ButtonId id) const { return id && (m_ButtonState[id.index] & kDown); }
    bool GetButtonUp(ButtonId id) const { return id && (m_ButtonState[id.index] & kUp); }
    bool GetButton(ButtonId id) const { return id && (m_ButtonState[id.index] & kHeld); }
    // The mapped value: the source with the largest magnitude; keys and buttons give -1, 0 or 1.
    float GetAxis(AxisId id) const { return id ? m_AxisValue[id.index] : 0.f; }
    // By name, for code that runs rarely; every-frame code resolves ids once.
    bool GetButtonDown(std::string_view name) const { return GetButtonDown(FindButton(name)); }
    bool GetButtonUp(std::string_view name) const { return GetButtonUp(FindButton(name)); }
    bool GetButton(std::string_view name) const { return GetButton(FindButton(name)); }
    float GetAxis(std::string_view name) const { return GetAxis(FindAxis(name)); }

    bool GetKey(Key key) const { return m_KeyState[Index(key)] & kHeld; }
    bool GetKeyDown(Key key) const { return m_KeyState[Index(key)] & kDown; }
    bool GetKeyUp(Key key) const { return m_KeyState[Index(key)] & kUp; }
    bool gamepadConnected() const { return m_GamepadConnected; }
    // Some key, mouse button or gamepad button went down this frame, or a script pressed a
    // named button; sticks and axes do not count.
    bool anyButtonDown() const { return m_AnyButtonDown; }

    // The device family that last gave input: a key, a mouse button or movement, a gamepad
    // button or a stick pushed past half way, a finger (told by the backend); before any input,
    // what the program was started for (None when it did not say).
    Device lastDevice() const { return m_LastDevice; }
    void SetLastDevice(Device d) { m_LastDevice = d; }

    // The mouse cursor: locked to the window (relative movement) and shown or hidden.
    void SetCursorLocked(bool locked);
    void SetCursorVisible(bool visible);
    bool cursorLocked() const { return m_CursorLocked; }
    bool cursorVisible() const { return m_CursorVisible; }

    // The touch package's feeds: a virtual stick's value in the unit disc while held, and the
    // look pad's drag this frame.
    Vec2 stick(Stick s) const { return m_Sticks[Index(s)]; }
    bool stickHeld(Stick s) const { return m_StickHeld[Index(s)]; }
    Vec2 lookPadDelta() const { return m_LookPadDelta; }
    bool lookPadTouched() const { return m_LookPadTouched; }
    // Where a finger put the stick down and how far (window pixels) is full deflection; false
    // while the stick is not held or is held by keys or a script.
    bool stickOrigin(Stick s, Vec2& pixels, float& radius) const {
        pixels = m_StickOrigin[Index(s)], radius = m_StickRadius[Index(s)];
        return m_StickHeld[Index(s)] && radius > 0;
    }

    // UI events asked for this frame, for the UI phase.
    std::span<const UiAction> uiActions() const { return {m_UiActions.data(), m_UiActionCount}; }

    // Feeding, by backends (and tests). State persists until changed; deltas last one frame.
    void SetKey(Key key, bool down);
    void SetMouseButton(MouseButton button, bool down);
    void AddMouseMotion(Vec2 pixels);
    void AddMouseWheel(float notches);
    void SetGamepadButton(GamepadButton button, bool down);
    void SetGamepadAxis(GamepadAxis axis, float value);
    void SetGamepadConnected(bool connected) { m_GamepadConnected = connected; }
    // A named button held or let go directly (scripts), whatever it is mapped to.
    void PressButton(ButtonId id);
    void ReleaseButton(ButtonId id);
    // A named axis set directly until cleared; it then reads its mapped sources again.
    void SetAxisOverride(AxisId id, float value);
    void ClearAxisOverride(AxisId id);
    void HoldStick(Stick s, Vec2 value); // clamped to the unit disc
    void ReleaseStick(Stick s);
    // A finger holds the stick from there (told by the backend; cleared when it is let go).
    void SetStickOrigin(Stick s, Vec2 pixels, float radius) {
        m_StickOrigin[Index(s)] = pixels, m_StickRadius[Index(s)] = radius;
    }
    void DragLookPad(Vec2 delta);
    void PushUiAction(UiAction action);
    // The same without a string of the caller's: the path is copied into a slot kept from
    // earlier frames, so a script's clicks do not allocate once the slots have grown.
    void PushUiAction(UiAction::Kind kind, std::string_view path);
    // A developer console line, run by the world after the next UI events.
    void PushConsoleLine(std::string line) { m_ConsoleLines.push_back(std::move(line)); }
    const std::vector<std::string>& consoleLines() const { return m_ConsoleLines; }
    void ClearConsoleLines() { m_ConsoleLines.clear(); }

    // On a desktop the keys of the mapping's touch axes ("touch": {"moveX", "moveY"}) hold the
    // movement stick, as a finger would; off by default (scripts hold the stick themselves).
    void SetKeysDriveStick(bool on) { m_KeysDriveStick = on; }

    void SetBackend(std::unique_ptr<Backend> backend);
    // The window lost the focus this frame (another window came in front); a backend says so.
    void NoteFocusLost() { m_FocusLost = true; }
    bool focusLost() const { return m_FocusLost; }
    // Shakes the gamepad in use, when there is one and the backend can; headless runs only count.
    void Rumble(float low, float high, float seconds);
    int rumbles() const { return m_Rumbles; }
    Backend* backend() const { return m_Backend.get(); }

private:
    static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;

    struct Button {
        std::string name;
        std::vector<Key> keys;
        std::vector<MouseButton> mouse;
        std::vector<GamepadButton> gamepad;
    };
    struct Axis {
        std::string name;
        std::vector<Key> negativeKeys, positiveKeys;
        std::vector<GamepadButton> negativeGamepad, positiveGamepad;
        int gamepadAxis = -1; // GamepadAxis, or -1
        int mouseAxis = -1;   // MouseAxis, or -1
        float scale = 1;      // multiplies the gamepad axis and the mouse movement
        float deadZone = 0;   // [0, 1) of the gamepad axis; below it reads 0, above it is rescaled
        bool invert = false;
    };

    void ResolveState();
    void KeysToStick();
    float KeyValue(AxisId id) const;
    float AxisValue(const Axis& a) const;

    World& m_World;
    std::unique_ptr<Backend> m_Backend;
    Device m_LastDevice = Device::None;
    std::array<Vec2, Index(Stick::Count)> m_StickOrigin{};
    std::array<float, Index(Stick::Count)> m_StickRadius{};
    int m_Rumbles = 0;
    bool m_FocusLost = false;
    std::string m_ConfigError;
    int m_ConfigVersion = 0;
    std::vector<Button> m_Buttons;
    std::vector<Axis> m_Axes;

    std::vector<uint8_t> m_ButtonState;
    std::vector<uint8_t> m_ButtonPressed; // held directly by a script
    std::vector<uint8_t> m_ButtonTapped;  // went down directly in this frame
    std::vector<float> m_AxisValue;
    std::vector<float> m_AxisOverride;
    std::vector<uint8_t> m_AxisOverridden;

    std::array<bool, Index(Key::Count)> m_Keys{}, m_KeysTapped{};
    std::array<uint8_t, Index(Key::Count)> m_KeyState{};
    std::array<bool, Index(MouseButton::Count)> m_Mouse{}, m_MouseTapped{};
    std::array<uint8_t, Index(MouseButton::Count)> m_MouseState{};
    std::array<bool, Index(GamepadButton::Count)> m_Gamepad{}, m_GamepadTapped{};
    std::array<uint8_t, Index(GamepadButton::Count)> m_GamepadState{};
    std::array<float, Index(GamepadAxis::Count)> m_GamepadAxes{};
    std::array<float, Index(MouseAxis::Count)> m_MouseMotion{};
    bool m_GamepadConnected = false;
    bool m_AnyButtonDown = false;

    std::array<Vec2, Index(Stick::Count)> m_Sticks{};
    std::array<bool, Index(Stick::Count)> m_StickHeld{};
    Vec2 m_LookPadDelta{0, 0};
    bool m_LookPadTouched = false;
    // Slots kept across frames (their path strings keep their room); the first m_UiActionCount
    // are this frame's.
    std::vector<UiAction> m_UiActions;
    size_t m_UiActionCount = 0;
    UiAction& NextUiSlot(); // the first slot not used this frame, added when all are
    std::vector<std::string> m_ConsoleLines;

    AxisId m_TouchMoveX, m_TouchMoveY;
    std::string m_TouchMoveXName, m_TouchMoveYName;
    bool m_KeysDriveStick = false;
    bool m_StickByKeys = false;

    bool m_CursorLocked = false;
    bool m_CursorVisible = true;
};

// Runs an input script (the program's --input): a list of timed actions that press and release
// buttons, set axes, hold the joysticks, drag the look pad and ask for UI events. Names are
// checked against the mapping when the script loads; an error names the file and the action.
bool LoadScript(World& world, const std::filesystem::path& file, std::string& error);
bool LoadScriptText(World& world, const std::string& text, const std::string& fileName, std::string& error);

} // namespace engine::input
