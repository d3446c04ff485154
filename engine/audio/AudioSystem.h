#pragma once
// Audio sources and the backend that plays them.

namespace engine {
class World;
}

namespace engine::audio {

class AudioSystem {
public:
    explicit AudioSystem(World& world) : m_World(world) {}
    void Update(float dt) {}

private:
    World& m_World;
};

} // namespace engine::audio
