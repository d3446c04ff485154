#pragma once
// The enemy runs after what it saw or heard, re-pathing as the target moves.
#include <optional>

#include "game/agents/states/EnemyState.h"
#include "game/core/IPlayer.h"
#include "game/core/InterfaceRef.h"

namespace engine::nav {
class NavAgent;
}

namespace game {

class PursuitState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Pursuit; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void OnDestinationReached(bool isReached) override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    float m_Speed = 1;
    float m_SlerpSpeed = 5;
    float m_RepathDistanceMultiplier = 0.035f;
    float m_RepathVisualMinDuration = 0.05f;
    float m_RepathVisualMaxDuration = 5;
    float m_RepathAudioMinDuration = 0.25f;
    float m_RepathAudioMaxDuration = 5;
    float m_MaxDuration = 40;
    float m_Timer = 0;
    float m_RepathTimer = 0;
    float m_CurrentLookAtWeight = 0;
    float m_SpeedBonus = 0;
    bool m_IsTargetLostRequest = false;
    InterfaceRef<IPlayer> m_PlayerTarget;

private:
    // The steps of a frame; each answers the next state when it ends the frame's pursuit.
    std::optional<AIStateType> DecideAttackOrLoss();
    std::optional<AIStateType> ReactToArrival();
    std::optional<AIStateType> RunAlongPath(const engine::nav::NavAgent& nav, float dt);
    static bool IsPathBroken(const engine::nav::NavAgent& nav);
    // Runs after the seen player, where it was last seen, or the noise being chased.
    AIStateType FollowTarget();
    // A new path towards a moved threat, no sooner than its distance allows.
    void RepathTowards(const AITarget& threat, float minDelay, float maxDelay);
    // The path's end becomes the threat's place; a goal off the mesh drops the threat.
    AIStateType KeepOnPath(AITarget& threat, engine::Vec3 goal);
};

// This one also turns the head towards what it runs after.
class ZombiePursuitState : public PursuitState {
public:
    void OnAnimationIKUpdated() override;
    void Reflect(engine::Fields& f) override;

private:
    float m_LookAtWeight = 0.7f;
    float m_LookAtAngleThreshold = 15;
};

} // namespace game
