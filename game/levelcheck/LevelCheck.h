#pragma once
// Checks a loaded level for what would spoil a round: doors the enemy cannot cross, markers off the
// navigation mesh, patrols that break, items that lead nowhere, hiding places the enemy cannot
// search, objects that control each other in a loop, objects without their texts, places the
// player cannot get to, and faces of the level's meshes that lie on one another and flicker.
#include <vector>

#include "game/levelcheck/LevelFault.h"

namespace engine {
class World;
}

namespace game {

// Checks every loaded scene of the world; its navigation mesh must be in place already (the
// scene's first frame puts it there). Faults come kind by kind, each kind in hierarchy order.
void CheckLevel(engine::World& world, std::vector<LevelFault>& out);

} // namespace game
