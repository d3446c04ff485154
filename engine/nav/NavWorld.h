#pragma once
// Navigation meshes and agents behind the engine's facade.

namespace engine {
class World;
}

namespace engine::nav {

class NavWorld {
public:
    explicit NavWorld(World& world) : m_World(world) {}
    // Moves every agent along its path by dt seconds.
    void Update(float dt) {}

private:
    World& m_World;
};

} // namespace engine::nav
