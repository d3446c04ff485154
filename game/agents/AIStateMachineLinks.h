#pragma once
// Behaviours on the enemy's animation states that talk back to its machine: root motion wanted
// while a state plays, and states during which every hit throws the enemy into a ragdoll.
#include "engine/anim/StateBehaviour.h"

namespace game {

// What a link may ask of the machine that owns it; the enemy's machine implements it.
class IStateLinkHost {
public:
    virtual ~IStateLinkHost() = default;
    // Counted requests: a positive value while a state wants root motion, its negative after.
    virtual void AddRootMotionRequest(int rootPosition, int rootRotation) = 0;
    virtual void SetCinematicEnabled(bool on) = 0;
};

class StateMachineLink : public engine::anim::StateBehaviour {
public:
    IStateLinkHost* stateMachine = nullptr;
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
