#pragma once
// Looking into a running world: one object's data and state as JSON for the console's dump, and
// a hash of the whole world's state, so two runs that drift apart show the first frame they differ.
#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace engine::console {

// {"active":..,"position":[..],"rotation":[..],"<Component>":{<fields and state>},..}
std::string DumpObject(GameObject& object);

// Every active object's world pose and every component's state (bodies' velocities, agents'
// health, the game's behaviours), in hierarchy order.
uint64_t HashWorld(World& world);

} // namespace engine::console
