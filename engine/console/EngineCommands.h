#pragma once
// The engine's own console commands: tp, timescale and dump, and how commands find an object:
// by a name the game gives (its "player"), else by path, else by name, inactive ones included.
#include <functional>
#include <string_view>

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace engine::console {

// Names the game gives to objects, kept by the world; answers null for a name it does not give.
struct ObjectNames {
    std::function<GameObject*(std::string_view name)> resolve;
};

GameObject* FindObject(World& world, std::string_view name);

// How far past the static geometry's bounds tp may send an object, metres.
inline constexpr float kTeleportMargin = 50.f;

// Called once by the world.
void RegisterEngineCommands(World& world);

} // namespace engine::console
