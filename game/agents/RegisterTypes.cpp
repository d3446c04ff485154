#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/agents/Bodypart.h"
#include "game/agents/Enemy.h"
#include "game/agents/NPC.h"
#include "game/agents/Ragdoll.h"

namespace game {

void RegisterGameAgentTypes(engine::ComponentRegistry& registry) {
    registry.Add<Ragdoll>("Ragdoll");
    registry.Add<Bodypart>("Bodypart");
    registry.Add<SeparableBodypart>("SeparableBodypart");
    registry.Add<DragPoint>("DragPoint");
    registry.Add<Enemy>("Enemy");
    registry.Add<NPC>("NPC");
}

} // namespace game
