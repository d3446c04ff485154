#pragma once
// Small questions about the device set-up and the cursor, asked by the views and the HUD.
namespace engine {
class World;
}

namespace game {

struct InputUtils {
    // No gamepad detection and no keyboard-and-mouse mode in this game: both answer false.
    static bool IsJoystickConencted() { return false; }
    static bool IsKeyboardMouseControl() { return false; }
    // True while the time scale is below 0.0001.
    static bool IsGamePaused(const engine::World& world);
    // Locks the mouse cursor to the window and hides it.
    static void LockCorsor(engine::World& world);
    // Frees the mouse cursor and shows it.
    static void UnlockCorsor(engine::World& world);
};

} // namespace game
