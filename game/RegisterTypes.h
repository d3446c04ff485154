#pragma once
// The game's types, registered explicitly: one function per folder that defines components,
// each listing its types in that folder's RegisterTypes.cpp, and one entry point that calls
// them all. The program, tests and benchmarks call RegisterGameTypes once at start, after the
// engine's.
namespace engine {
class ComponentRegistry;
namespace anim {
class StateBehaviourRegistry;
}
} // namespace engine

namespace game {

void RegisterGameTypes(engine::ComponentRegistry& components, engine::anim::StateBehaviourRegistry& states);

void RegisterGameTextTypes(engine::ComponentRegistry& registry);
void RegisterGameSceneTypes(engine::ComponentRegistry& registry);
void RegisterGamePlayerTypes(engine::ComponentRegistry& registry);
void RegisterGameWorldTypes(engine::ComponentRegistry& registry);
void RegisterGameAgentTypes(engine::ComponentRegistry& registry);
void RegisterGameAgentStates(engine::anim::StateBehaviourRegistry& states);

} // namespace game
