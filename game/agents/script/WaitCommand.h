#pragma once
// Waits a time, or until the player has looked away for that long (and, with a distance, is
// also far enough from the character).
#include "game/agents/script/AIScriptCommand.h"
#include "game/core/InterfaceRef.h"

namespace game {

class IPlayer;

class AIScriptCommandWait : public AIScriptCommand {
public:
    static constexpr float kLongestLookedAt = 3.f; // seconds: the top of the redrawn wait

    ECommandType Type() const override { return ECommandType::Wait; }

protected:
    void OnActivate() override;
    void OnUpdate(float step) override;

private:
    // The character lies in the half space in front of the player's camera.
    bool IsPlayerLooking(const engine::Vec3& point) const;
    // The chest when the character has one, else its position.
    engine::Vec3 WatchedPoint() const;

    InterfaceRef<IPlayer> m_Player;
};

} // namespace game
