#pragma once
// Engine-private: the SDL input backend. The window hands it every SDL event of a frame; at the
// start of the frame it turns them into the input's device feeds: keys, mouse buttons, motion
// and wheel, the first connected gamepad's buttons and sticks, and fingers on the touch controls
// (a finger down on the left half holds the movement stick, on the right half drags the look
// pad, on a widget presses it). Without a touch screen the left mouse button plays a finger while
// the cursor is free, and is the mouse's button only while it is locked.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine::input {

class SdlInput final : public Backend {
public:
    // A widget under a point in window pixels: its object path, or empty.
    using HitTest = std::function<std::string(Vec2 pixels)>;
    // Opens the gamepad at an SDL device index; its instance id, or -1. Replaceable for tests.
    using OpenGamepad = std::function<int(int deviceIndex)>;
    using CloseGamepad = std::function<void(int instanceId)>;

    SdlInput();
    ~SdlInput() override;

    // Kept until the next Poll.
    void Queue(const SDL_Event& event);
    void SetWindowSize(int width, int height);
    void SetHitTest(HitTest test) { m_HitTest = std::move(test); }
    void SetGamepadHooks(OpenGamepad open, CloseGamepad close);
    // The SDL window whose mouse is captured while the cursor is locked (none in tests).
    void SetWindow(SDL_Window* window) { m_Window = window; }

    void Poll(Input& input, long frame, double realTime) override;
    void ApplyCursor(bool locked, bool visible) override;
    void Rumble(float low, float high, float seconds) override;
    // While suspended the cursor is free and shown whatever the game asks; the game's wish is
    // kept and applied again when the suspension ends.
    void SuspendCursor(bool suspended);

    // One event into the feeds at once (Poll does this for the queue).
    void Apply(const SDL_Event& event, Input& input);
    // The gamepad that drives the game (SDL instance id), or -1.
    int activeGamepad() const { return m_ActiveGamepad; }
    // Stick radius in pixels: a finger this far from where it went down is full deflection.
    float stickRadius() const;

    static bool MapKey(SDL_Scancode code, Key& out);
    static bool MapGamepadButton(uint8_t sdlButton, GamepadButton& out);
    static bool MapGamepadAxis(uint8_t sdlAxis, GamepadAxis& out, float& sign);

private:
    struct Pointer {
        int64_t id = 0;
        bool down = false;
        enum class Role { None, Stick, Pad, Widget } role = Role::None;
        Vec2 start{0, 0}, last{0, 0};
        std::string widget;
    };
    void PointerDown(Input& input, int64_t id, Vec2 pixels);
    void PointerMove(Input& input, int64_t id, Vec2 pixels, Vec2 delta);
    void PointerUp(Input& input, int64_t id, Vec2 pixels);
    Pointer* Find(int64_t id);
    void Disconnect(Input& input);

    std::vector<SDL_Event> m_Queue;
    std::vector<Pointer> m_Pointers;
    HitTest m_HitTest;
    OpenGamepad m_Open;
    CloseGamepad m_Close;
    SDL_Window* m_Window = nullptr;
    int m_Width = 1280, m_Height = 720;
    int m_ActiveGamepad = -1;
    bool m_Locked = false;
    bool m_Visible = true;
    bool m_Suspended = false;
    bool m_LeftIsFinger = false; // the left button went down as a finger
};

} // namespace engine::input
