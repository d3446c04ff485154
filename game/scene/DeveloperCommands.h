#pragma once
// The game's developer console commands: move, use, take, drop, crouch, damage, kill, time
// scale and dump. Objects are named by path or name; "player" and "enemy" name the spawned ones.
namespace engine {
class World;
}

void RegisterDeveloperCommands(engine::World& world);
