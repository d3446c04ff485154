#pragma once
// One behaviour of the enemy: a component the machine drives while it is current. Each frame it
// reads what the machine knows, steers through it and answers the type to run next.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/agents/AITypes.h"

namespace engine::physics {
class Collider;
}

namespace game {

class Agent;
class IPlayer;
class AIStateMachine;
class EnemyStateMachine;

class AIState : public engine::Component {
public:
    virtual void SetStateMachine(AIStateMachine* machine) { m_StateMachine = machine; }
    virtual void OnEnterState() {}
    virtual void OnExitState() {}
    virtual void OnAnimationIKUpdated() {}
    virtual void OnTriggerEvent(AITriggerEventType, engine::physics::Collider&) {}
    virtual void OnDestinationReached(bool) {}
    virtual AIStateType GetStateType() const = 0;
    virtual AIStateType OnUpdate() = 0;
    // Root motion: the animation's movement drives the navigation agent, its turn the body.
    virtual void OnAnimationUpdated();

    // Degrees from one vector to the other, signed by the vertical of their cross product.
    static float FindSignedAngle(const engine::Vec3& from, const engine::Vec3& to);

protected:
    float DeltaTime() const;
    double SceneTime() const;
    AIStateMachine* m_StateMachine = nullptr;
};

class EnemyState : public AIState {
public:
    void SetStateMachine(AIStateMachine* machine) override;
    void OnTriggerEvent(AITriggerEventType type, engine::physics::Collider& shape) override;
    Agent* Owner() const;
    // Sight inside the sensor sphere: the cone and a clear cast; paralyzes a player near enough.
    bool IsInLineOfSight(IPlayer* player, engine::physics::Collider& shape);
    // The cone and the cast towards the director's player, setting nothing.
    bool IsPlayerInLineOfSight();

protected:
    IPlayer* ThePlayer() const;
    // The enemy turns towards a direction at once, staying upright.
    void FaceAtOnce(const engine::Vec3& direction);
    // A spherical step towards a direction by factor t.
    void TurnTowards(const engine::Vec3& direction, float t);
    // The player is in the cone and the first thing the cast hits.
    bool ConeAndCast(IPlayer* player);

    uint32_t m_PlayerLayerMask = 0;
    EnemyStateMachine* m_Machine = nullptr;
};

} // namespace game
