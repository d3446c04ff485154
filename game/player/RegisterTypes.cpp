/*
 * Enters the player's component types into the engine's registry, each under a string name. The
 * names need not match the classes, as several carry a prefix the class lacks.
 */
#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/player/InputController.h"
#include "game/player/InteractiveObjectSensor.h"
#include "game/player/JoystickSupportedItem.h"
#include "game/player/Player.h"
#include "game/player/PlayerAnimationComponent.h"
#include "game/agents/RigidbodyDragger.h"
#include "game/player/DeadInstance.h"
#include "game/player/Footsteps.h"
#include "game/player/Leaning.h"
#include "game/player/PlayerHealth.h"
#include "game/player/WeaponsManager.h"

namespace game {

void RegisterGamePlayerTypes(engine::ComponentRegistry& registry) {
    registry.Add<InputController>("InputController");
    // The registered name has a single p, unlike the class, so a lookup must use this exact
    // spelling.
    registry.Add<JoystickSupportedItem>("JoystickSuportedItem");
    registry.Add<Player>("Player", engine::PerObject::One);
    registry.Add<PlayerHealth>("VRN_PlayerHealth", engine::PerObject::One);
    registry.Add<DeadInstance>("VRN_DeadInstance");
    registry.Add<WeaponsManager>("VRN_WeaponsManager");
    // FireWeapon has no header of its own in the list above; it comes with WeaponsManager.h.
    registry.Add<FireWeapon>("VRN_FireWeapon");
    registry.Add<Footsteps>("VRN_Footsteps");
    registry.Add<InteractiveObjectSensor>("InteractiveObjectSensor", engine::PerObject::One);
    registry.Add<RigidbodyDragger>("RigidbodyDragger");
    registry.Add<PlayerAnimationComponent>("PlayerAnimationComponent");
    registry.Add<Leaning>("VRN_Leaning");
}

} // namespace game
