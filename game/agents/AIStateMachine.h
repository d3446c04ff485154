#pragma once
// The enemy's brain: one state component per state type on the enemy's object, a current state
// that answers the type to run next, what the enemy sees and hears, and where it is heading. The
// target volume is a sphere trigger the machine moves onto its target; the body counts as there
// while it stays inside it.
#include <array>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/agents/AIStateMachineLinks.h"
#include "game/agents/AITypes.h"
#include "game/agents/Agent.h"
#include "game/agents/states/IEnemyBody.h"

namespace engine::physics {
class Rigidbody;
}

namespace game {

class AIState;
class AIStateMachine;

// Forwards the senses' sphere to its machine.
class AISensor : public BaseBehaviour {
public:
    engine::Ref<AIStateMachine> parentStateMachine;

private:
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerStay(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;
};

// Marks a patrol point below an AIWaypointNetwork.
class AIPatrolWaypoint : public BaseBehaviour {};

// A patrol route: its waypoints in visiting order, gathered from the points below it.
class AIWaypointNetwork : public BaseBehaviour {
public:
    std::vector<engine::Transform*> Waypoints;

    void OnStart() override;
};

class AIStateMachine : public AgentComponent, public IEnemyBody, public IStateLinkHost {
public:
    AITarget VisualThreat;
    AITarget AudioThreat;

    Agent* EnemyAgent() const override { return Owner(); }
    engine::Behaviour& RoutineRunner() override { return *this; }
    AITarget& SeenThreat() override { return VisualThreat; }
    AITarget& HeardThreat() override { return AudioThreat; }

    void SetTarget(AITargetType type, engine::physics::Collider* shape, const engine::Vec3& position,
                   float distance) override;
    void SetTarget(const AITarget& t) override;
    void ClearTarget() override;
    engine::Vec3 GetWaypointPosition(bool increment) override;
    WaypointWalk WatchWaypointWalk(float dt) override;
    bool GetIsInMeleeRange() const override;
    void NavAgentControl(bool positionUpdate, bool rotationUpdate) override;
    void AddRootMotionRequest(int rootPosition, int rootRotation) override;
    virtual void OnTriggerEvent(AITriggerEventType type, engine::physics::Collider& shape);
    virtual void TakeDamage(const engine::Vec3&, const engine::Vec3&, int, engine::physics::Rigidbody*, int) {
    }

    bool isTargetReached() const override { return m_IsTargetReached; }
    bool useRootPosition() const override { return m_RootPositionRefCount > 0; }
    bool useRootRotation() const override { return m_RootRotationRefCount > 0; }
    const AITarget& target() const { return m_Target; }
    AITargetType targetType() const override { return m_Target.type; }
    const engine::Vec3& targetPosition() const override { return m_Target.position; }
    int targetColliderID() const override { return m_Target.ColliderID(); }
    AIStateType CurrentState() const;
    AIStateType CurrentStateType() const { return m_CurrentStateType; }
    engine::Vec3 sensorPosition() const override;
    float sensorRadius() const;
    float AutoDetectRange() const { return m_AutoDetectRange; }
    bool cinematicEnabled() const { return m_CinematicEnabled; }
    void SetCinematicEnabled(bool on) override { m_CinematicEnabled = on; }
    bool inMeleeRange() const { return GetIsInMeleeRange(); }
    float MeleeRange() const { return m_MeleeRange; }
    engine::Transform* Eyes() const override;
    engine::nav::NavAgent* NavAgent() const override { return m_NavAgent.Get(); }
    engine::physics::SphereCollider* TargetTrigger() const { return m_TargetTrigger.Get(); }
    AIState* GetState(AIStateType type) const;
    int CurrentWaypoint() const { return m_CurrentWaypoint; }
    IRound* Round() const override;

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void Awake() override;
    void OnStart() override;
    void OnUpdate() override;
    // The state switch: the current state's answer becomes current, or Idle in its place.
    void UpdateStates();
    void OnDestroy() override;

    engine::Vec3 ZeroIfFailed() const { return engine::Vec3(0); }
    // The nearest mesh point within maxDistance with the agent's area mask.
    bool SampleNav(const engine::Vec3& p, float maxDistance, engine::Vec3& out) const;
    bool PlaceTargetTrigger(const engine::Vec3& position);

    AITarget m_Target;
    AIState* m_CurrentState = nullptr;
    AIStateType m_CurrentStateType = AIStateType::Idle;
    std::array<AIState*, 10> m_States{}; // by type; a fixed table needs no lookup
    bool m_IsTargetReached = false;
    int m_RootPositionRefCount = 0;
    int m_RootRotationRefCount = 0;
    std::vector<engine::physics::Rigidbody*> m_BodyParts;
    int m_AiBodyPartLayer = -1;
    bool m_CinematicEnabled = false;
    engine::Ref<engine::GameObject> m_RootBone;
    AIBoneAlignmentType m_RootBoneAlignment = AIBoneAlignmentType::ZAxis;
    engine::Ref<engine::physics::SphereCollider> m_TargetTrigger;
    engine::Ref<engine::physics::SphereCollider> m_SensorTrigger;
    engine::Ref<engine::GameObject> m_Eyes;
    engine::Ref<AIWaypointNetwork> m_WaypointNetwork;
    bool m_RandomPatrol = false;
    int m_CurrentWaypoint = -1;
    // The watch on the walk to the current way point: the point watched (-1: none), the least
    // distance left seen on it, the walking time since that last shrank, the time to the next look,
    // and whether the walk was planned afresh already.
    int m_WatchedWaypoint = -1;
    float m_WaypointBest = 0;
    float m_WaypointStalled = 0;
    float m_WaypointLook = 0;
    bool m_WaypointReplanned = false;
    float m_StoppingDistance = 1.0f;
    float m_MeleeRange = 1.5f;
    float m_AutoDetectRange = 4.0f;
    engine::Ref<engine::nav::NavAgent> m_NavAgent;
    engine::Ref<engine::anim::Animator> m_Animator;
    engine::Ref<engine::physics::Collider> m_Collider;
    // Reused by every path test, so a frame allocates nothing.
    mutable engine::nav::Path m_Path;

private:
    void FixedUpdate() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerStay(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;
    template <class Usable>
    void NextWaypoint(int count, int usableCount, const Usable& usable);
    void IgnoreOwnBody();
    bool TakesRootMotion() const override { return true; }
    void OnAnimatorMove() override;
    void OnAnimatorIK(int layer) override;
};

} // namespace game
