#pragma once
// The base of the enemy's own states: what it sees, who it hunts and how it turns.
#include <cstdint>

#include "game/agents/states/AIState.h"

namespace game {

class Agent;
class IPlayer;

class EnemyState : public AIState {
public:
    void SetStateMachine(IEnemyBody* machine) override;
    void OnTriggerEvent(AITriggerEventType type, engine::physics::Collider& shape) override;
    Agent* Owner() const;
    // Sight inside the sensor sphere: the cone and a clear cast; paralyzes a player near enough.
    bool IsInLineOfSight(IPlayer* player, engine::physics::Collider& shape);
    // The cone and the cast towards the director's player, setting nothing.
    bool IsPlayerInLineOfSight();
    // The player is in front, by bearing alone, and nothing stands between: what a blow needs.
    // The cone's vertical angle is left out, so a player a few steps down a flight is in reach.
    bool IsPlayerWithinReach();

protected:
    IPlayer* ThePlayer() const;
    // The enemy turns towards a direction at once, staying upright.
    void FaceAtOnce(const engine::Vec3& direction);
    // A spherical step towards a direction by factor t.
    void TurnTowards(const engine::Vec3& direction, float t);
    // The player is in the cone and the first thing the cast hits.
    bool ConeAndCast(IPlayer* player, bool bearingOnly = false);
    // Eases the head's look-at weight towards the target while it stands inside the threshold.
    void LookAtTarget(float threshold, float weight, float& current);

    uint32_t m_PlayerLayerMask = 0;
};

} // namespace game
