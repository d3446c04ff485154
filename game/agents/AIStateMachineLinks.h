#pragma once
// Behaviours on the enemy's animation states that talk back to its machine: root motion wanted
// while a state plays, and states during which every hit throws the enemy into a ragdoll.
#include "engine/anim/StateBehaviour.h"

class VRN_AIStateMachine;

class VRN_AIStateMachineLink : public engine::anim::StateBehaviour {
public:
    VRN_AIStateMachine* stateMachine = nullptr;
};

class VRN_RootMotionConfigurator : public VRN_AIStateMachineLink {
public:
    int _rootPosition = 0;
    int _rootRotation = 0;
    bool _rootMotionProcessed = false;

    void Reflect(engine::Fields& f) override;
    void OnStateEnter(engine::anim::Animator&, const engine::anim::StateInfo&, int) override;
    void OnStateExit(engine::anim::Animator&, const engine::anim::StateInfo&, int) override;
};

class VRN_CinematicEnabler : public VRN_AIStateMachineLink {
public:
    bool OnEnter = false;
    bool OnExit = false;

    void Reflect(engine::Fields& f) override;
    void OnStateEnter(engine::anim::Animator&, const engine::anim::StateInfo&, int) override;
    void OnStateExit(engine::anim::Animator&, const engine::anim::StateInfo&, int) override;
};
