/*
 * Holds one process-wide function pointer, called with the given world or skipped while null.
 */
#include "game/round/RoundSetup.h"

namespace game {

namespace {
RoundSetupHook g_Hook = nullptr;
}

void SetRoundSetupHook(RoundSetupHook hook) {
    g_Hook = hook;
}

void RunRoundSetupHook(engine::World& world) {
    if (g_Hook) g_Hook(world);
}

} // namespace game
