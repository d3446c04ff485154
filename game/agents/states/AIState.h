#pragma once
// One behaviour of the enemy: a component the machine drives while it is current. Each frame it
// reads what the machine knows, steers through it and answers the type to run next.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/platform/Random.h"
#include "game/agents/AITypes.h"

namespace engine::physics {
class Collider;
}

namespace game {

class IEnemyBody;

class AIState : public engine::Component {
public:
    virtual void SetStateMachine(IEnemyBody* machine) { m_Machine = machine; }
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
    // A state sits on the machine's own object: its place, turn and dice are the machine's.
    engine::Vec3 Position() const;
    engine::Random& Random() const;
    bool RollChance(float chance) const;
    IEnemyBody* m_Machine = nullptr;
};

} // namespace game
