#pragma once
// The base of a scripted command: one object per command type serves every record of that type
// in a script. Activation takes the record and plays its sound; the base update is the time limit.
#include "game/agents/Agent.h"
#include "game/world/AIScriptCommandData.h"

namespace game {

class IScriptActor;

// The owner's animation parameters the commands set, resolved once per controller.
struct ScriptAnimParams {
    int Idle = -1, Walk = -1, Run = -1, Dead = -1, Scare = -1, Attack = -1;
    const engine::anim::AnimatorController* controller = nullptr;
    // Looks the names up again only when the animator runs another controller.
    void Resolve(const engine::anim::Animator* animator);
};

class AIScriptCommand {
public:
    virtual ~AIScriptCommand() = default;

    bool IsFinished = false;
    const AIScriptCommandData* Data = nullptr; // the record being run; owned by the spawn point
    Agent* Owner = nullptr;                    // the command objects live on the owner's manager

    virtual ECommandType Type() const = 0;

    void Initialize(Agent* agent);
    // The manager's resolved parameter ids, shared by its commands.
    void SetAnimParams(const ScriptAnimParams* params) { m_Params = params; }
    void Activate(const AIScriptCommandData& data);
    void Deactivate();
    void Update(float step) { OnUpdate(step); }
    void PlaySound();

protected:
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // The time limit; step is the frame time.
    virtual void OnUpdate(float step);

    // The owner as a scripted character, or null for a plain agent.
    IScriptActor* OwnerActor() const;
    engine::nav::NavAgent* Navigation() const;
    engine::anim::Animator* Animation() const;
    // Where the record's destination is now; the owner's own position without one.
    engine::Vec3 DestinationPosition() const;
    bool HasDestination() const;
    void StopNavigation() const;

    void SetBool(int id, bool value) const;
    void SetInt(int id, int value) const;
    const ScriptAnimParams& Params() const { return *m_Params; }

    float m_Duration = 0; // seconds left

private:
    const ScriptAnimParams* m_Params = &kNoParams;
    static const ScriptAnimParams kNoParams;
};

} // namespace game
