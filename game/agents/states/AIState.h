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

class AIStateMachine;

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

} // namespace game
