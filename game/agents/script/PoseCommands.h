#pragma once
// Commands that put the character's body in a pose or end its life: idling, attacking, fear,
// death, and a death that throws the body.
#include "game/agents/script/AIScriptCommand.h"

namespace game {

class AIScriptCommandIdle : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::Idle; }

protected:
    void OnActivate() override { SetBool(Params().Idle, true); }
    void OnDeactivate() override { SetBool(Params().Idle, false); }
};

class AIScriptCommandDead : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::Dead; }

protected:
    void OnActivate() override;
    // A body that lay down by animation gets up for whatever comes next.
    void OnDeactivate() override;
};

class AIScriptCommandAttack : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::Attack; }

protected:
    void OnActivate() override;
    void OnDeactivate() override { SetInt(Params().Attack, 0); }
};

// The same swing aimed at the floor; the animation data tells the two apart by the value.
class AIScriptCommandAttackFloor : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::AttackFloor; }

protected:
    void OnActivate() override;
    void OnDeactivate() override { SetInt(Params().Attack, 0); }
};

class AIScriptCommandFear : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::Fear; }

protected:
    void OnActivate() override;
    void OnDeactivate() override { SetBool(Params().Scare, false); }
};

// Kills the character as a ragdoll and throws it towards the destination by one drag point.
class AIScriptCommandAddForce : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::AddForce; }

protected:
    void OnActivate() override;
};

} // namespace game
