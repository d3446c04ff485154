#pragma once
// Behaviours on the enemy's animation states that talk back to its machine: root motion wanted
// while a state plays, and states during which every hit throws the enemy into a ragdoll.
#include "engine/anim/StateBehaviour.h"

namespace game {

class AIStateMachine;

class StateMachineLink : public engine::anim::StateBehaviour {
public:
    AIStateMachine* stateMachine = nullptr;
};

class RootMotionConfigurator : public StateMachineLink {
public:
    int _rootPosition = 0;
    int _rootRotation = 0;
    bool _rootMotionProcessed = false;

    void Reflect(engine::Fields& f) override;
    void OnStateEnter(engine::anim::Animator&, const engine::anim::StateInfo&, int) override;
    void OnStateExit(engine::anim::Animator&, const engine::anim::StateInfo&, int) override;
};

class CinematicEnabler : public StateMachineLink {
public:
    bool OnEnter = false;
    bool OnExit = false;

    void Reflect(engine::Fields& f) override;
    void OnStateEnter(engine::anim::Animator&, const engine::anim::StateInfo&, int) override;
    void OnStateExit(engine::anim::Animator&, const engine::anim::StateInfo&, int) override;
};

} // namespace game
