#pragma once
// The widget set's frame: pointer and focus events reach widgets.

namespace engine {
class World;
}

namespace engine::ui {

class UiSystem {
public:
    explicit UiSystem(World& world) : m_World(world) {}
    void ProcessEvents() {}

private:
    World& m_World;
};

} // namespace engine::ui
