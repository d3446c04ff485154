/*
 * Fills the component registry folder by folder, then puts the agents' animation state behaviours
 * in a registry of their own.
 */
#include "game/RegisterTypes.h"

namespace game {

void RegisterGameTypes(engine::ComponentRegistry& components, engine::anim::StateBehaviourRegistry& states) {
    RegisterGameTextTypes(components);
    RegisterGameSceneTypes(components);
    RegisterGamePlayerTypes(components);
    RegisterGameWorldTypes(components);
    RegisterGameAgentTypes(components);
    RegisterGameAgentStates(states);
}

} // namespace game
