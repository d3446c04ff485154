#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/player/InputController.h"
#include "game/player/JoystickSuportedItem.h"

namespace game {

void RegisterGamePlayerTypes(engine::ComponentRegistry& registry) {
    registry.Add<InputController>("InputController");
    registry.Add<JoystickSuportedItem>("JoystickSuportedItem");
}

} // namespace game
