/*
 * Ties names to the classes built for them, in two registries: one for animator state behaviours,
 * one for components. The string is the key and need not resemble the class, so renaming a class
 * must leave its string as it is.
 */
#include "game/RegisterTypes.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"
#include "game/agents/AIStateMachineLinks.h"
#include "game/agents/Bodypart.h"
#include "game/agents/ComponentAISounds.h"
#include "game/agents/Enemy.h"
#include "game/agents/states/AttackState.h"
#include "game/agents/states/TargetLostState.h"
#include "game/agents/states/TauntState.h"
#include "game/agents/NPC.h"
#include "game/agents/NPCChainSaw.h"
#include "game/agents/Ragdoll.h"
#include "game/agents/EnemyStateMachine.h"
#include "game/agents/Weapon.h"
#include "game/agents/states/IdleState.h"
#include "game/agents/states/AlertedState.h"
#include "game/agents/states/PatrolState.h"
#include "game/agents/states/PursuitState.h"
#include "game/agents/script/AIScriptCommandManager.h"

namespace game {

void RegisterGameAgentStates(engine::anim::StateBehaviourRegistry& states) {
    states.Add<RootMotionConfigurator>("VRN_RootMotionConfigurator");
    states.Add<CinematicEnabler>("VRN_CinematicEnabler");
}

void RegisterGameAgentTypes(engine::ComponentRegistry& registry) {
    registry.Add<Ragdoll>("Ragdoll");
    registry.Add<Bodypart>("Bodypart");
    registry.Add<SeparableBodypart>("SeparableBodypart");
    registry.Add<DragPoint>("DragPoint");
    // PerObject::One marks the types meant to sit once on an object, here the characters, their
    // state machine and the script manager; the other entries take the default.
    registry.Add<Enemy>("Enemy", engine::PerObject::One);
    registry.Add<NPC>("NPC", engine::PerObject::One);
    registry.Add<NPCChainSaw>("NPCChainSaw");
    registry.Add<AIScriptCommandManager>("AIScriptCommandManager", engine::PerObject::One);
    registry.Add<AIInteractiveObjectActivator>("AIInteractiveObjectActivator");
    // The key differs from the class name here: a lookup has to use the string, not
    // EnemyStateMachine.
    registry.Add<EnemyStateMachine>("VRN_AIZombieStateMachine", engine::PerObject::One);
    registry.Add<AISensor>("VRN_AISensor");
    registry.Add<AIWaypointNetwork>("AIWaypointNetwork");
    registry.Add<AIPatrolWaypoint>("AIPatrolWaypoint");
    registry.Add<IdleState>("VRN_AIZombieState_Idle");
    registry.Add<AlertedState>("VRN_AIZombieState_Alerted");
    // One class stands under two keys, so a change to PatrolState reaches both the zombie's and
    // the butcher's patrol.
    registry.Add<PatrolState>("VRN_AIZombieState_Patrol");
    registry.Add<PatrolState>("VRN_AIButcherState_Patrol");
    // Pursuit, unlike patrol, has a class for each of the two, and the plain PursuitState is the
    // butcher's.
    registry.Add<ZombiePursuitState>("VRN_AIZombieState_Pursuit");
    registry.Add<PursuitState>("VRN_AIButcherState_Pursuit");
    registry.Add<AttackState>("VRN_AIZombieState_Attack");
    registry.Add<TargetLostState>("VRN_AIZombieState_TargetLost");
    registry.Add<TauntState>("AIState_Taunt");
    registry.Add<Weapon>("Weapon");
    registry.Add<Chainsaw>("Chainsaw");
    registry.Add<ComponentAISounds>("ComponentAISounds");
}

} // namespace game
