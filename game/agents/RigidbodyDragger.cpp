/*
 * Drags the closest character by one of its drag points, using a spring joint on this object.
 * StartDragClosestNPC connects the joint and remembers the body's damping, OnUpdate holds the body
 * at this object's position, and StopDrag undoes both. The stored drag point links the three:
 * while it's null nothing is being dragged.
 */
#include "game/agents/RigidbodyDragger.h"

#include "game/agents/AgentUtils.h"
#include "game/agents/NPC.h"

namespace game {

void RigidbodyDragger::Reflect(engine::Fields& f) {
    AgentComponent::Reflect(f);
    f.Field("Spring", m_Spring);
    f.Field("Damper", m_Damper);
    f.Field("Drag", m_Drag);
    f.Field("AngularDrag", m_AngularDrag);
    f.Field("Distance", m_Distance);
}

void RigidbodyDragger::OnInitialize(Agent*) {
    m_Joint = GetComponent<engine::physics::SpringJoint>();
    m_Rigidbody = GetComponent<engine::physics::Rigidbody>();
    // Kinematic, so the joint's pull can't move the dragging side.
    if (engine::physics::Rigidbody* body = m_Rigidbody.Get()) body->SetKinematic(true);
}

void RigidbodyDragger::StartDragClosestNPC(DragPoint::EDragPoint dragPointType) {
    NPC* other = AgentUtils::GetClosestNPC(Owner());
    engine::physics::SpringJoint* joint = m_Joint.Get();
    if (!other || !joint) return;
    std::vector<DragPoint*> points;
    other->GetComponentsInChildren<DragPoint>(points, true);
    DragPoint* point = nullptr;
    for (DragPoint* p : points)
        if (p->Type == dragPointType) {
            point = p;
            break;
        }
    // Checked before anything is changed, so a character without a matching point or body leaves
    // the joint as it was.
    if (!point || !point->Body()) return;
    engine::physics::Rigidbody* body = point->Body();
    // The joint moves onto the drag point before it's connected, so the spring doesn't start out
    // stretched.
    joint->transform().SetPosition(point->Position());
    joint->SetAnchor(engine::Vec3(0));
    joint->SetSpring(m_Spring);
    joint->SetDamper(m_Damper);
    joint->SetMaxDistance(m_Distance);
    joint->SetConnectedBody(body);
    // Must be read before OnUpdate puts its own values on the body, or StopDrag would have nothing
    // of the original to restore.
    m_DragBackup = body->drag();
    m_AngularDragBackup = body->angularDrag();
    m_DragPoint = point;
}

void RigidbodyDragger::OnUpdate() {
    DragPoint* point = m_DragPoint.Get();
    engine::physics::Rigidbody* body = point ? point->Body() : nullptr;
    if (!body) return;
    body->SetDrag(m_Drag);
    body->SetAngularDrag(m_AngularDrag);
    body->transform().SetPosition(Position());
}

void RigidbodyDragger::StopDrag() {
    DragPoint* point = m_DragPoint.Get();
    // Without a drag in progress there's nothing to restore, so a repeated call does nothing.
    if (!point) return;
    if (engine::physics::Rigidbody* body = point->Body()) {
        body->SetDrag(m_DragBackup);
        body->SetAngularDrag(m_AngularDragBackup);
    }
    if (engine::physics::SpringJoint* joint = m_Joint.Get()) joint->SetConnectedBody(nullptr);
    m_DragPoint = nullptr;
}

void RigidbodyDragger::State(engine::Fields& f) {
    AgentComponent::State(f);
    engine::ObjectId dragged = m_DragPoint.Id();
    f.Reference("DragPoint", dragged, engine::RefTypeOf<engine::GameObject>());
}

} // namespace game
