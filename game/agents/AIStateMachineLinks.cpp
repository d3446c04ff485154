/*
 * Passes an animation state's enter and exit on to the enemy's machine, as root motion requests or
 * a cinematic switch; a link with no machine set does nothing.
 */
#include "game/agents/AIStateMachineLinks.h"

#include "engine/data/Fields.h"

namespace game {

void RootMotionConfigurator::Reflect(engine::Fields& f) {
    f.Field("rootPosition", _rootPosition);
    f.Field("rootRotation", _rootRotation);
}

void RootMotionConfigurator::OnStateEnter(engine::anim::Animator&, const engine::anim::StateInfo&, int) {
    if (!stateMachine) return;
    stateMachine->AddRootMotionRequest(_rootPosition, _rootRotation);
    _rootMotionProcessed = true;
}

void RootMotionConfigurator::OnStateExit(engine::anim::Animator&, const engine::anim::StateInfo&, int) {
    // Takes back only what an enter added, so an exit without its enter sends nothing. A
    // _rootPosition of 1 goes out as 1, then as -1.
    if (!stateMachine || !_rootMotionProcessed) return;
    stateMachine->AddRootMotionRequest(-_rootPosition, -_rootRotation);
    _rootMotionProcessed = false;
}

void CinematicEnabler::Reflect(engine::Fields& f) {
    f.Field("OnEnter", OnEnter);
    f.Field("OnExit", OnExit);
}

void CinematicEnabler::OnStateEnter(engine::anim::Animator&, const engine::anim::StateInfo&, int) {
    if (stateMachine) stateMachine->SetCinematicEnabled(OnEnter);
}

// A plain set, not a count: when two such states overlap, the last call decides.
void CinematicEnabler::OnStateExit(engine::anim::Animator&, const engine::anim::StateInfo&, int) {
    if (stateMachine) stateMachine->SetCinematicEnabled(OnExit);
}

} // namespace game
