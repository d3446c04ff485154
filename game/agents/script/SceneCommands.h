#pragma once
// Commands that act on the level around the character: leaving it, bringing in another
// character, using an object, grabbing a body, and switching objects on and off.
#include "game/agents/script/AIScriptCommand.h"

namespace game {

// Finished at once; the character leaves when the runner moves past it.
class AIScriptCommandDespawn : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::Despawn; }

protected:
    void OnActivate() override { IsFinished = true; }
    void OnDeactivate() override;
};

class AIScriptCommandSpawnNPC : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::SpawnNPC; }

protected:
    void OnActivate() override;
};

// Brings an openable object to the wanted state, or uses any other object unchecked.
class AIScriptCommandInteract : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::Interact; }

protected:
    void OnActivate() override;
};

class AIScriptCommandDragNPC : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::DragNPC; }

protected:
    void OnActivate() override;
};

// Decals are not drawn by this game; the step keeps its time so scripts hold their pace.
class AIScriptCommandSpawnDecals : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::SpawnDecal; }
};

class AIScriptCommandActivateObject : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::ActivateObject; }

protected:
    void OnActivate() override;
};

class AIScriptCommandDeactivateObject : public AIScriptCommand {
public:
    ECommandType Type() const override { return ECommandType::DeactivateObject; }

protected:
    void OnActivate() override;
};

} // namespace game
