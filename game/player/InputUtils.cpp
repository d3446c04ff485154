/*
 * Treats the game as paused once its time scale has practically reached zero, and switches the
 * cursor's lock and visibility together as a pair.
 */
#include "game/player/InputUtils.h"

#include "engine/world/World.h"
#include "engine/input/Input.h"

namespace game {

bool InputUtils::IsGamePaused(const engine::World& world) {
    return world.time().timeScale < 0.0001f;
}

void InputUtils::LockCorsor(engine::World& world) {
    world.input().SetCursorLocked(true);
    world.input().SetCursorVisible(false);
}

void InputUtils::UnlockCorsor(engine::World& world) {
    world.input().SetCursorLocked(false);
    world.input().SetCursorVisible(true);
}

} // namespace game
