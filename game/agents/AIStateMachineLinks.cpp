/*
 * Animation states reach the enemy's machine through the stateMachine pointer, which must be set
 * from outside; while it is null these callbacks do nothing. One behaviour makes a request on
 * entry and takes it back on exit, the other sets a flag at both ends.
 */
#include "game/agents/AIStateMachineLinks.h"

#include "engine/data/Fields.h"
#include "game/agents/VRN_AIStateMachine.h"

void VRN_RootMotionConfigurator::Reflect(engine::Fields& f) {
    f.Field("rootPosition", _rootPosition);
    f.Field("rootRotation", _rootRotation);
}

void VRN_RootMotionConfigurator::OnStateEnter(engine::anim::Animator&, const engine::anim::StateInfo&, int) {
    if (!stateMachine) return;
    stateMachine->AddRootMotionRequest(_rootPosition, _rootRotation);
    _rootMotionProcessed = true;
}

void VRN_RootMotionConfigurator::OnStateExit(engine::anim::Animator&, const engine::anim::StateInfo&, int) {
    if (!stateMachine || !_rootMotionProcessed) return;
    // Sends the exact opposite of the entry request: 1 and 0 on entry become -1 and 0 here. The
    // flag ensures that an exit without a counted entry takes nothing back.
    stateMachine->AddRootMotionRequest(-_rootPosition, -_rootRotation);
    _rootMotionProcessed = false;
}

void VRN_CinematicEnabler::Reflect(engine::Fields& f) {
    f.Field("OnEnter", OnEnter);
    f.Field("OnExit", OnExit);
}

void VRN_CinematicEnabler::OnStateEnter(engine::anim::Animator&, const engine::anim::StateInfo&, int) {
    if (stateMachine) stateMachine->SetCinematicEnabled(OnEnter);
}

void VRN_CinematicEnabler::OnStateExit(engine::anim::Animator&, const engine::anim::StateInfo&, int) {
    if (stateMachine) stateMachine->SetCinematicEnabled(OnExit);
}
