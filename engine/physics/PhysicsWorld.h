#pragma once
// The physics world behind the engine's facade.

namespace engine {
class World;
}

namespace engine::physics {

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world) : m_World(world) {}
    ~PhysicsWorld() = default;

    // One fixed step of dt seconds.
    void Step(float dt) {}
    // Trigger and collision callbacks collected during the last step, delivered after it.
    void DispatchEvents() {}

private:
    World& m_World;
};

} // namespace engine::physics
