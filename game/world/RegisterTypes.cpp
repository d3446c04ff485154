/*
 * Ties each placeable world component to a string name in the registry it is given. One function
 * does it all, with one Add per type and no state kept here. The names are plain literals that now
 * match the class names, so renaming a class leaves its registered name as it was until the string
 * is changed too.
 */
#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/AnimatedShiningObject.h"
#include "game/world/CollectableInteractiveObject.h"
#include "game/world/HidingPlace.h"
#include "game/world/InteractiveObject.h"
#include "game/world/NoiseMakingItems.h"
#include "game/world/AIScriptScaryObject.h"
#include "game/world/ScaryObjectKinds.h"
#include "game/world/Traps.h"
#include "game/world/TutorialTriggers.h"
#include "game/world/Zones.h"

namespace game {

// A new component type of this folder needs its own line here and its header included above.
void RegisterGameWorldTypes(engine::ComponentRegistry& registry) {
    registry.Add<InteractiveObject>("InteractiveObject");
    registry.Add<AnimatedInteractiveObject>("AnimatedInteractiveObject");
    registry.Add<OpenableInteractiveObject>("OpenableInteractiveObject");
    registry.Add<HangingInteractiveObject>("HangingInteractiveObject");
    registry.Add<CollectableInteractiveObject>("CollectableInteractiveObject");
    registry.Add<AmmoInteractiveObject>("AmmoInteractiveObject");
    registry.Add<WeaponInteractiveObject>("WeaponInteractiveObject");
    registry.Add<AnimatedShiningObject>("AnimatedShiningObject");
    registry.Add<HidingPlace>("HidingPlace");
    registry.Add<AIWaypoint>("AIWaypoint");
    registry.Add<Trap>("Trap");
    registry.Add<NoiseMakingItem>("NoiseMakingItem");
    registry.Add<HangingNoiseMakingItem>("HangingNoiseMakingItem");
    // The concrete kinds are listed, not their base ScaryObject: it has pure virtual methods, so
    // no object of it can be made.
    registry.Add<SoundScaryObject>("SoundScaryObject");
    registry.Add<PhysicalScaryObject>("PhysicalScaryObject");
    registry.Add<InteractionScaryObject>("InteractionScaryObject");
    registry.Add<AIScriptScaryObject>("AIScriptScaryObject");
    registry.Add<Trigger>("Trigger");
    registry.Add<HintZone>("HintZone");
    registry.Add<TutorialTrigger>("TutorialTrigger");
    registry.Add<ExitTutorialTrigger>("ExitTutorialTrigger");
    registry.Add<KillZone>("KillZone");
    registry.Add<HangingBody>("HangingBody");
    registry.Add<DungeonAnimatedZone>("DungeonAnimatedZone");
    registry.Add<DifficultyControlledItem>("DifficultyControlledItem");
    registry.Add<GameModeControlledItem>("GameModeControlledItem");
}

} // namespace game
