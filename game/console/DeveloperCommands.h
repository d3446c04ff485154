#pragma once
// The game's developer console commands: use, take, drop, crouch, damage and kill, beside the
// engine's tp, timescale and dump; "player" and "enemy" name the ones in play for all of them.
namespace engine {
class World;
}

namespace game {

void RegisterDeveloperCommands(engine::World& world);

} // namespace game
