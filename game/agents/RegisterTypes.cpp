/*
 * Enters the agent classes in two registries, one for animator state behaviours and one for
 * components, each under a string key. The key is separate from the C++ name, so whoever looks a
 * type up must use exactly the string given here.
 */
#include "game/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "game/agents/AIStateMachineLinks.h"
#include "game/agents/Bodypart.h"
#include "game/agents/ComponentAISounds.h"
#include "game/agents/Enemy.h"
#include "game/agents/HuntStates.h"
#include "game/agents/NPC.h"
#include "game/agents/NPCChainSaw.h"
#include "game/agents/Ragdoll.h"
#include "game/agents/VRN_AIZombieStateMachine.h"
#include "game/agents/Weapon.h"
#include "game/agents/ZombieStates.h"
#include "game/agents/script/AIScriptCommandManager.h"

namespace game {

// These two go to the animator's registry, not the component registry below.
void RegisterGameAgentStates(engine::anim::StateBehaviourRegistry& states) {
    states.Add<VRN_RootMotionConfigurator>("VRN_RootMotionConfigurator");
    states.Add<VRN_CinematicEnabler>("VRN_CinematicEnabler");
}

// Only classes that can be created appear: VRN_AIState and VRN_AIZombieState have pure virtual
// methods and serve as bases. Registering a state does not make an enemy use it; the machine takes
// the states it finds on its own object at start and keeps the first of each type. A new state
// therefore needs its entry here and a place on the enemy's object.
void RegisterGameAgentTypes(engine::ComponentRegistry& registry) {
    registry.Add<Ragdoll>("Ragdoll");
    registry.Add<Bodypart>("Bodypart");
    registry.Add<SeparableBodypart>("SeparableBodypart");
    registry.Add<DragPoint>("DragPoint");
    registry.Add<Enemy>("Enemy");
    registry.Add<NPC>("NPC");
    registry.Add<NPCChainSaw>("NPCChainSaw");
    registry.Add<AIScriptCommandManager>("AIScriptCommandManager");
    registry.Add<AIInteractiveObjectActivator>("AIInteractiveObjectActivator");
    registry.Add<VRN_AIZombieStateMachine>("VRN_AIZombieStateMachine");
    registry.Add<VRN_AISensor>("VRN_AISensor");
    registry.Add<AIWaypointNetwork>("AIWaypointNetwork");
    registry.Add<AIPatrolWaypoint>("AIPatrolWaypoint");
    registry.Add<VRN_AIZombieState_Idle>("VRN_AIZombieState_Idle");
    registry.Add<VRN_AIZombieState_Alerted>("VRN_AIZombieState_Alerted");
    registry.Add<VRN_AIZombieState_Patrol>("VRN_AIZombieState_Patrol");
    registry.Add<VRN_AIButcherState_Patrol>("VRN_AIButcherState_Patrol");
    registry.Add<VRN_AIZombieState_Pursuit>("VRN_AIZombieState_Pursuit");
    registry.Add<VRN_AIButcherState_Pursuit>("VRN_AIButcherState_Pursuit");
    registry.Add<VRN_AIZombieState_Attack>("VRN_AIZombieState_Attack");
    registry.Add<VRN_AIZombieState_TargetLost>("VRN_AIZombieState_TargetLost");
    registry.Add<AIState_Taunt>("AIState_Taunt");
    registry.Add<Weapon>("Weapon");
    registry.Add<Chainsaw>("Chainsaw");
    registry.Add<ComponentAISounds>("ComponentAISounds");
}

} // namespace game
