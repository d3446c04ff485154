#pragma once
// Named buttons and axes; the frame's input state.

namespace engine {
class World;
}

namespace engine::input {

class Input {
public:
    explicit Input(World& world) : m_World(world) {}
    // Reads the backend's events into this frame's state.
    void BeginFrame(float realDeltaTime) {}

private:
    World& m_World;
};

} // namespace engine::input
