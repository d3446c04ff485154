#include "game/agents/AIStateMachine.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/agents/states/AIState.h"
#include "game/core/IPlayer.h"
#include "game/core/IRound.h"

namespace game {

using engine::Vec3;

void AISensor::OnTriggerEnter(engine::physics::Collider& other) {
    if (AIStateMachine* m = parentStateMachine.Get()) m->OnTriggerEvent(AITriggerEventType::Enter, other);
}
void AISensor::OnTriggerStay(engine::physics::Collider& other) {
    if (AIStateMachine* m = parentStateMachine.Get()) m->OnTriggerEvent(AITriggerEventType::Stay, other);
}
void AISensor::OnTriggerExit(engine::physics::Collider& other) {
    if (AIStateMachine* m = parentStateMachine.Get()) m->OnTriggerEvent(AITriggerEventType::Exit, other);
}

void AIWaypointNetwork::OnStart() {
    std::vector<AIPatrolWaypoint*> marks;
    GetComponentsInChildren(marks, false);
    for (AIPatrolWaypoint* w : marks)
        Waypoints.push_back(&w->transform());
}

void AIStateMachine::Reflect(engine::Fields& f) {
    AgentComponent::Reflect(f);
    f.Field("rootBone", m_RootBone);
    f.Field("rootBoneAlignment", m_RootBoneAlignment);
    f.Field("targetTrigger", m_TargetTrigger);
    f.Field("sensorTrigger", m_SensorTrigger);
    f.Field("eyes", m_Eyes);
    f.Field("waypointNetwork", m_WaypointNetwork);
    f.Field("randomPatrol", m_RandomPatrol);
    f.Field("stoppingDistance", m_StoppingDistance);
    f.Field("meleeRange", m_MeleeRange);
    f.Field("autoDetectRange", m_AutoDetectRange);
}

void AIStateMachine::State(engine::Fields& f) {
    AgentComponent::State(f);
    AIStateType current = CurrentState();
    f.Field("State", current);
    f.Field("StateType", m_CurrentStateType);
    f.Field("TargetType", m_Target.type);
    f.Field("TargetPosition", m_Target.position);
    f.Field("TargetDistance", m_Target.distance);
    f.Field("IsTargetReached", m_IsTargetReached);
    f.Field("VisualThreat", VisualThreat.type);
    f.Field("VisualThreatPosition", VisualThreat.position);
    f.Field("AudioThreat", AudioThreat.type);
    f.Field("AudioThreatPosition", AudioThreat.position);
    f.Field("CurrentWaypoint", m_CurrentWaypoint);
    f.Field("WaypointStalled", m_WaypointStalled);
    f.Field("WaypointReplanned", m_WaypointReplanned);
}

void AIStateMachine::Awake() {
    m_Animator = GetComponent<engine::anim::Animator>();
    m_NavAgent = GetComponent<engine::nav::NavAgent>();
    m_Collider = GetComponent<engine::physics::Collider>();
    m_AiBodyPartLayer = world().layers().NameToLayer("AI Body Part");
    if (engine::GameObject* root = m_RootBone.Get()) {
        std::vector<engine::physics::Rigidbody*> bodies;
        // The enemy may still be waking (inactive) here, so nodes are asked one by one.
        root->GetComponentsInChildren(bodies, true);
        for (engine::physics::Rigidbody* b : bodies)
            if (b->gameObject().activeSelf() && b->gameObject().layer() == m_AiBodyPartLayer)
                m_BodyParts.push_back(b);
    }
}

void AIStateMachine::IgnoreOwnBody() {
    // The body's own parts never meet each other, its capsule, its senses or its target volume:
    // those pairs would only cost the physics step deep overlaps every frame.
    std::vector<engine::physics::Collider*> parts, own;
    for (engine::physics::Rigidbody* b : m_BodyParts)
        b->gameObject().GetComponents(parts);
    if (engine::physics::Collider* c = m_Collider.Get()) own.push_back(c);
    if (engine::physics::Collider* c = m_SensorTrigger.Get()) own.push_back(c);
    if (engine::physics::Collider* c = m_TargetTrigger.Get()) own.push_back(c);
    engine::physics::PhysicsWorld& physics = world().physics();
    for (size_t i = 0; i < parts.size(); ++i) {
        for (engine::physics::Collider* o : own)
            physics.IgnoreCollision(*parts[i], *o);
        for (size_t j = i + 1; j < parts.size(); ++j)
            physics.IgnoreCollision(*parts[i], *parts[j]);
    }
}

void AIStateMachine::OnStart() {
    IgnoreOwnBody();
    if (engine::physics::SphereCollider* s = m_SensorTrigger.Get())
        if (auto* sensor = s->GetComponent<AISensor>()) sensor->parentStateMachine = this;
    std::vector<AIState*> states;
    gameObject().GetComponents(states);
    for (AIState* s : states) {
        const auto i = static_cast<size_t>(s->GetStateType());
        if (i >= m_States.size() || m_States[i]) continue; // a second state of a type is ignored
        m_States[i] = s;
        s->SetStateMachine(this);
    }
    if (AIState* s = GetState(m_CurrentStateType)) {
        m_CurrentState = s;
        s->OnEnterState();
    }
    if (engine::anim::Animator* a = m_Animator.Get()) {
        std::vector<StateMachineLink*> links;
        a->GetBehaviours(links);
        for (StateMachineLink* l : links)
            l->stateMachine = this;
    }
}

void AIStateMachine::OnDestroy() {
    for (AIState*& s : m_States)
        s = nullptr;
    m_CurrentState = nullptr;
}

AIState* AIStateMachine::GetState(AIStateType type) const {
    const auto i = static_cast<size_t>(type);
    return i < m_States.size() ? m_States[i] : nullptr;
}

AIStateType AIStateMachine::CurrentState() const {
    return m_CurrentState ? m_CurrentState->GetStateType() : AIStateType::None;
}

void AIStateMachine::OnUpdate() {
    UpdateStates();
}

void AIStateMachine::UpdateStates() {
    if (!m_CurrentState) return;
    const AIStateType next = m_CurrentState->OnUpdate();
    if (next == m_CurrentStateType) return;
    AIState* to = GetState(next);
    if (!to) to = GetState(AIStateType::Idle);
    if (to) {
        m_CurrentState->OnExitState();
        to->OnEnterState();
        m_CurrentState = to;
    }
    // The type asked for shows even when Idle or the old state runs in its place.
    m_CurrentStateType = next;
}

void AIStateMachine::FixedUpdate() {
    VisualThreat.Clear();
    if (m_Target.type != AITargetType::None) m_Target.distance = glm::distance(Position(), m_Target.position);
    m_IsTargetReached = false;
}

void AIStateMachine::OnTriggerEnter(engine::physics::Collider& other) {
    if (m_TargetTrigger.Get() != &other) return;
    m_IsTargetReached = true;
    if (m_CurrentState) m_CurrentState->OnDestinationReached(true);
}

void AIStateMachine::OnTriggerStay(engine::physics::Collider& other) {
    if (m_TargetTrigger.Get() != &other) return;
    if (m_CurrentState) m_CurrentState->OnDestinationReached(true);
    m_IsTargetReached = true;
}

void AIStateMachine::OnTriggerExit(engine::physics::Collider& other) {
    if (m_TargetTrigger.Get() != &other) return;
    m_IsTargetReached = false;
    if (m_CurrentState) m_CurrentState->OnDestinationReached(false);
}

void AIStateMachine::OnTriggerEvent(AITriggerEventType type, engine::physics::Collider& shape) {
    if (m_CurrentState) m_CurrentState->OnTriggerEvent(type, shape);
}

bool AIStateMachine::SampleNav(const Vec3& p, float maxDistance, Vec3& out) const {
    engine::nav::NavHit hit;
    const int mask = m_NavAgent ? m_NavAgent->areaMask() : engine::nav::kAllAreas;
    if (!engine::nav::SamplePosition(const_cast<engine::World&>(world()), p, maxDistance, mask, hit))
        return false;
    out = hit.position;
    return true;
}

bool AIStateMachine::PlaceTargetTrigger(const Vec3& position) {
    engine::physics::SphereCollider* trigger = m_TargetTrigger.Get();
    engine::nav::NavAgent* nav = m_NavAgent.Get();
    if (!trigger || !nav) return false;
    Vec3 point;
    if (!SampleNav(position, 2.0f, point)) return false;
    if (!nav->CalculatePath(point, m_Path) || m_Path.status != engine::nav::PathStatus::Complete)
        return false;
    // Touched only when it changes: the physics world re-pairs a volume that moves or returns.
    if (trigger->radius() != m_StoppingDistance) trigger->SetRadius(m_StoppingDistance);
    if (trigger->transform().position() != point) trigger->transform().SetPosition(point);
    if (!trigger->enabled()) trigger->SetEnabled(true);
    return true;
}

void AIStateMachine::SetTarget(AITargetType type, engine::physics::Collider* shape, const Vec3& position,
                                   float distance) {
    if (!PlaceTargetTrigger(position)) return; // an unreachable target keeps the old one
    m_Target.Set(type, shape, position, distance, static_cast<float>(world().time().time));
    // Sent off the route, the enemy comes back to its walk from elsewhere: the watch starts afresh.
    if (type != AITargetType::Waypoint) m_WatchedWaypoint = -1;
}

void AIStateMachine::SetTarget(const AITarget& t) {
    PlaceTargetTrigger(t.position);
    m_Target = t;
    if (t.type != AITargetType::Waypoint) m_WatchedWaypoint = -1;
}

void AIStateMachine::ClearTarget() {
    m_Target.Clear();
    m_WatchedWaypoint = -1;
    if (engine::physics::SphereCollider* trigger = m_TargetTrigger.Get(); trigger && trigger->enabled())
        trigger->SetEnabled(false);
}

Vec3 AIStateMachine::GetWaypointPosition(bool increment) {
    const AIWaypointNetwork* network = m_WaypointNetwork.Get();
    const int count = network ? static_cast<int>(network->Waypoints.size()) : 0;
    const Agent* owner = Owner();
    const Vec3 from = owner ? owner->Position() : Position();
    // A point the enemy stands at is no place to walk to.
    auto usable = [&](int i) {
        const engine::Transform* w = network->Waypoints[static_cast<size_t>(i)];
        return w && glm::distance(w->position(), from) >= 3.0f;
    };
    int usableCount = 0;
    for (int i = 0; i < count; ++i) usableCount += usable(i) ? 1 : 0;
    // No waypoint to choose from: the enemy stays, and the choice waits for the next call.
    if (usableCount == 0) return Vec3(0);
    // The chosen point is kept by its place on the route, so asking again names the same point
    // wherever the enemy stands; only a step on moves to another.
    if (m_CurrentWaypoint < 0 || m_CurrentWaypoint >= count) {
        m_CurrentWaypoint = m_RandomPatrol ? Random().Range(0, count) : 0;
        if (!usable(m_CurrentWaypoint)) NextWaypoint(count, usableCount, usable);
    } else if (increment || !usable(m_CurrentWaypoint)) {
        NextWaypoint(count, usableCount, usable);
    }
    // A point no complete path leads to is given up for the next; with none reachable the last
    // tried is walked towards as far as the mesh goes, and the target stays as it was.
    Vec3 p(0);
    for (int tries = 0; tries < usableCount; ++tries) {
        if (tries > 0) NextWaypoint(count, usableCount, usable);
        p = network->Waypoints[static_cast<size_t>(m_CurrentWaypoint)]->position();
        if (PlaceTargetTrigger(p)) {
            m_Target.Set(AITargetType::Waypoint, nullptr, p, glm::distance(p, Position()),
                         static_cast<float>(world().time().time));
            break;
        }
    }
    return p;
}

WaypointWalk AIStateMachine::WatchWaypointWalk(float dt) {
    // A look every half second at the distance left along the path; a walk must shrink it by a
    // quarter metre within three seconds of walking, longer than a door's swing or a pause.
    constexpr float kLookEvery = 0.5f, kMinGain = 0.25f, kStallTime = 3.f;
    engine::nav::NavAgent* nav = m_NavAgent.Get();
    if (!nav || m_Target.type != AITargetType::Waypoint || m_CurrentWaypoint < 0 || nav->pathPending())
        return WaypointWalk::Going;
    // Kept through the turns at doors (the patrol leaves and comes back), reset by a new point.
    if (m_WatchedWaypoint != m_CurrentWaypoint) {
        m_WatchedWaypoint = m_CurrentWaypoint;
        m_WaypointBest = std::numeric_limits<float>::max();
        m_WaypointStalled = m_WaypointLook = 0;
        m_WaypointReplanned = false;
    }
    m_WaypointLook += dt;
    if (m_WaypointLook < kLookEvery) return WaypointWalk::Going;
    const float walked = m_WaypointLook;
    m_WaypointLook = 0;
    const float left = nav->remainingDistance();
    if (left < m_WaypointBest - kMinGain) {
        m_WaypointBest = left;
        m_WaypointStalled = 0;
        return WaypointWalk::Going;
    }
    m_WaypointStalled += walked;
    if (m_WaypointStalled < kStallTime) return WaypointWalk::Going;
    m_WaypointStalled = 0;
    m_WaypointBest = std::numeric_limits<float>::max(); // a new path may be longer than the old
    if (!m_WaypointReplanned) {
        m_WaypointReplanned = true;
        return WaypointWalk::Replan;
    }
    m_WatchedWaypoint = -1;
    return WaypointWalk::GiveUp;
}

template <class Usable>
void AIStateMachine::NextWaypoint(int count, int usableCount, const Usable& usable) {
    if (m_RandomPatrol) {
        const bool keep = usable(m_CurrentWaypoint);
        if (keep && usableCount == 1) return;
        // Another usable point than this one, each as likely.
        int pick = Random().Range(0, keep ? usableCount - 1 : usableCount);
        for (int i = 0; i < count; ++i) {
            if (!usable(i) || (keep && i == m_CurrentWaypoint)) continue;
            if (pick-- == 0) {
                m_CurrentWaypoint = i;
                return;
            }
        }
        return;
    }
    // The next usable point along the route, wrapping; the caller made sure there is one.
    for (int step = 1; step <= count; ++step) {
        const int i = (m_CurrentWaypoint + step) % count;
        if (usable(i)) {
            m_CurrentWaypoint = i;
            return;
        }
    }
}

IRound* AIStateMachine::Round() const {
    const Agent* owner = Owner();
    return owner ? owner->Round() : nullptr;
}

bool AIStateMachine::GetIsInMeleeRange() const {
    const IRound* d = Round();
    const IPlayer* p = d ? d->GetPlayer() : nullptr;
    if (!p || !p->IsAlive()) return false;
    if (m_Target.IsAllZero()) return false;
    return glm::distance(p->Position(), Position()) <= m_MeleeRange;
}

void AIStateMachine::NavAgentControl(bool positionUpdate, bool rotationUpdate) {
    if (engine::nav::NavAgent* nav = m_NavAgent.Get()) {
        nav->SetUpdatePosition(positionUpdate);
        nav->SetUpdateRotation(rotationUpdate);
    }
}

void AIStateMachine::AddRootMotionRequest(int rootPosition, int rootRotation) {
    m_RootPositionRefCount += rootPosition;
    m_RootRotationRefCount += rootRotation;
}

Vec3 AIStateMachine::sensorPosition() const {
    const engine::physics::SphereCollider* s = m_SensorTrigger.Get();
    return s ? s->transform().TransformPoint(s->center()) : Vec3(0);
}

float AIStateMachine::sensorRadius() const {
    const engine::physics::SphereCollider* s = m_SensorTrigger.Get();
    if (!s) return 0;
    const Vec3 scale = s->transform().lossyScale();
    return s->radius() * std::max({scale.x, scale.y, scale.z});
}

engine::Transform* AIStateMachine::Eyes() const {
    engine::GameObject* e = m_Eyes.Get();
    return e ? &e->transform() : &transform();
}

void AIStateMachine::OnAnimatorMove() {
    if (m_CurrentState) m_CurrentState->OnAnimationUpdated();
}

void AIStateMachine::OnAnimatorIK(int) {
    if (m_CurrentState) m_CurrentState->OnAnimationIKUpdated();
}

} // namespace game
