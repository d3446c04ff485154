#pragma once
// On a character's hand: ties a body part of the nearest other character to the hand with a
// spring and pulls it along.
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "game/agents/Agent.h"
#include "game/agents/Bodypart.h"

namespace game {

class RigidbodyDragger : public AgentComponent, public IBodyDragger {
public:
    void StartDragClosestNPC(DragPoint::EDragPoint dragPointType) override;
    void StopDrag() override;
    DragPoint* Dragged() const { return m_DragPoint.Get(); }

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize(Agent* agent) override;
    void OnDespawn(Agent* agent) override { StopDrag(); }

private:
    float m_Spring = 50;
    float m_Damper = 5;
    float m_Drag = 10;
    float m_AngularDrag = 5;
    float m_Distance = 0.2f; // metres the spring may stretch
    engine::Ref<engine::physics::SpringJoint> m_Joint;
    engine::Ref<engine::physics::Rigidbody> m_Rigidbody;
    float m_DragBackup = 0;
    float m_AngularDragBackup = 0;
    engine::Ref<DragPoint> m_DragPoint;
};

} // namespace game
