/*
 * Ties the player's component classes to the string names under which the registry knows them.
 */
#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/player/InputController.h"
#include "game/player/InteractiveObjectSensor.h"
#include "game/player/JoystickSuportedItem.h"
#include "game/player/Player.h"
#include "game/player/PlayerAnimationComponent.h"
#include "game/player/RigidbodyDragger.h"
#include "game/player/VRN_DeadInstance.h"
#include "game/player/VRN_Footsteps.h"
#include "game/player/VRN_Leaning.h"
#include "game/player/VRN_PlayerHealth.h"
#include "game/player/VRN_WeaponsManager.h"

namespace game {

// The key is the string and not the class name, so renaming a class leaves its key as it was,
// while editing a string changes the key for whoever looks it up. SensitivityAssistant has no
// entry because it is a plain class with no component base.
void RegisterGamePlayerTypes(engine::ComponentRegistry& registry) {
    registry.Add<InputController>("InputController");
    registry.Add<JoystickSuportedItem>("JoystickSuportedItem");
    registry.Add<Player>("Player");
    registry.Add<VRN_PlayerHealth>("VRN_PlayerHealth");
    registry.Add<VRN_DeadInstance>("VRN_DeadInstance");
    registry.Add<VRN_WeaponsManager>("VRN_WeaponsManager");
    registry.Add<VRN_FireWeapon>("VRN_FireWeapon");
    registry.Add<VRN_Footsteps>("VRN_Footsteps");
    registry.Add<InteractiveObjectSensor>("InteractiveObjectSensor");
    registry.Add<RigidbodyDragger>("RigidbodyDragger");
    registry.Add<PlayerAnimationComponent>("PlayerAnimationComponent");
    registry.Add<VRN_Leaning>("VRN_Leaning");
}

} // namespace game
