#pragma once
// Line pictures of what the game cannot see: colliders, trigger volumes, the navigation mesh and
// the agents' paths. Each appends pairs of world-space points.
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class World;
}

namespace engine::window {

void ColliderLines(World& world, bool solids, bool triggers, std::vector<Vec3>& out);
void NavMeshLines(World& world, std::vector<Vec3>& out);
void AgentPathLines(World& world, std::vector<Vec3>& out);

} // namespace engine::window
