#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/world/InteractiveObject.h"

namespace game {

void RegisterGameWorldTypes(engine::ComponentRegistry& registry) {
    registry.Add<InteractiveObject>("InteractiveObject");
}

} // namespace game
