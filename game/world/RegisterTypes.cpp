#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/world/AnimatedInteractiveObjects.h"
#include "game/world/AnimatedShiningObject.h"
#include "game/world/CollectableInteractiveObject.h"
#include "game/world/InteractiveObject.h"

namespace game {

void RegisterGameWorldTypes(engine::ComponentRegistry& registry) {
    registry.Add<InteractiveObject>("InteractiveObject");
    registry.Add<AnimatedInteractiveObject>("AnimatedInteractiveObject");
    registry.Add<OpenableInteractiveObject>("OpenableInteractiveObject");
    registry.Add<HangingInteractiveObject>("HangingInteractiveObject");
    registry.Add<CollectableInteractiveObject>("CollectableInteractiveObject");
    registry.Add<AmmoInteractiveObject>("AmmoInteractiveObject");
    registry.Add<WeaponInteractiveObject>("WeaponInteractiveObject");
    registry.Add<AnimatedShiningObject>("AnimatedShiningObject");
}

} // namespace game
