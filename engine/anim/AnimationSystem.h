#pragma once
// Runs every animator once per frame.

namespace engine {
class World;
}

namespace engine::anim {

class AnimationSystem {
public:
    explicit AnimationSystem(World& world) : m_World(world) {}
    // Transitions and states, then root motion, then the IK pass.
    void Evaluate(float dt) {}

private:
    World& m_World;
};

} // namespace engine::anim
