#include "game/RegisterTypes.h"

namespace game {

// The game has no animation state behaviours yet; they register here when they come.
void RegisterGameTypes(engine::ComponentRegistry& components, engine::anim::StateBehaviourRegistry&) {
    RegisterGameTextTypes(components);
    RegisterGameSceneTypes(components);
    RegisterGamePlayerTypes(components);
    RegisterGameWorldTypes(components);
    RegisterGameAgentTypes(components);
}

} // namespace game
