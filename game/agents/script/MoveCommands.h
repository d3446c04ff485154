#pragma once
// Commands that move or turn the character: walking and running on the navigation mesh, a
// straight slide to a point, and turning to face a point.
#include "game/agents/script/AIScriptCommand.h"

namespace game {

class AIScriptCommandWalkTo : public AIScriptCommand {
public:
    static constexpr float kArrival = 0.5f; // metres from the destination that count as there

    ECommandType Type() const override { return ECommandType::WalkTo; }

protected:
    void OnActivate() override;
    void OnUpdate(float step) override;
    void OnDeactivate() override;

    // The bool parameter the gait sets, and the speed used when the record gives none.
    virtual int GaitParam() const { return Params().Walk; }
    virtual float DefaultSpeed() const { return 1.5f; }
    void FollowDestination() const;
};

class AIScriptCommandRunTo : public AIScriptCommandWalkTo {
public:
    ECommandType Type() const override { return ECommandType::RunTo; }

protected:
    int GaitParam() const override { return Params().Run; }
    float DefaultSpeed() const override { return 6.f; }
};

// Slides the character straight at the destination, faster the farther it still is.
class AIScriptCommandMove : public AIScriptCommand {
public:
    static constexpr float kArrival = 1.f; // metres

    ECommandType Type() const override { return ECommandType::Move; }

protected:
    void OnActivate() override;
    void OnUpdate(float step) override;

private:
    float m_Speed = 0; // fraction of the remaining offset covered per second
};

// Turns towards the destination; only facing it ends the command, never the time limit.
class AIScriptCommandRotateTo : public AIScriptCommand {
public:
    static constexpr float kFacing = 10.f; // degrees

    ECommandType Type() const override { return ECommandType::RotateTo; }

protected:
    void OnActivate() override { StopNavigation(); }
    void OnUpdate(float step) override;
};

} // namespace game
