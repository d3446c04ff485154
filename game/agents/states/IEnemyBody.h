#pragma once
// What the enemy's states read and steer through: its threats and target, its navigation and
// animation switches, its senses and the traps it plans. The enemy's machine implements it, so a
// state knows the machine only by this face.
#include <cstdint>

#include "engine/math/Math.h"
#include "game/agents/AITypes.h"

namespace engine {
class Behaviour;
class Transform;
} // namespace engine
namespace engine::nav {
class NavAgent;
}
namespace engine::physics {
class Collider;
}

namespace game {

class Agent;
class IRound;
class Trap;

// How the walk to the current way point goes.
enum class WaypointWalk {
    Going,  // gaining on it, or not watched long enough to tell
    Replan, // it has gained nothing for a while: plan the walk afresh
    GiveUp, // nothing after the new plan either: go on to the next point of the route
};

class IEnemyBody {
public:
    virtual ~IEnemyBody() = default;

    // The agent the machine belongs to, or null.
    virtual Agent* EnemyAgent() const = 0;
    // The owning agent's director, or null.
    virtual IRound* Round() const = 0;
    // The behaviour that runs the states' routines (a state is a plain component).
    virtual engine::Behaviour& RoutineRunner() = 0;

    // What the enemy sees and hears this step.
    virtual AITarget& SeenThreat() = 0;
    virtual AITarget& HeardThreat() = 0;

    virtual void SetTarget(AITargetType type, engine::physics::Collider* shape, const engine::Vec3& position,
                           float distance) = 0;
    virtual void SetTarget(const AITarget& t) = 0;
    virtual void ClearTarget() = 0;
    virtual AITargetType targetType() const = 0;
    virtual const engine::Vec3& targetPosition() const = 0;
    virtual int targetColliderID() const = 0;
    virtual bool isTargetReached() const = 0;
    virtual bool GetIsInMeleeRange() const = 0;
    virtual engine::Vec3 GetWaypointPosition(bool increment) = 0;
    // Called by the patrol each frame it walks to its way point, dt its frame time.
    virtual WaypointWalk WatchWaypointWalk(float dt) = 0;

    virtual engine::nav::NavAgent* NavAgent() const = 0;
    virtual void NavAgentControl(bool positionUpdate, bool rotationUpdate) = 0;
    // The destination given to the navigation agent, or zero when none can be reached.
    virtual engine::Vec3 SetDestination(const engine::Vec3& position) = 0;
    // Complete, with at most one bend.
    virtual bool IsPathValid(const engine::Vec3& position) = 0;
    virtual bool useRootPosition() const = 0;
    virtual bool useRootRotation() const = 0;

    virtual engine::Transform* Eyes() const = 0;
    virtual engine::Vec3 sensorPosition() const = 0;
    virtual float Fov() const = 0;
    virtual float Intelligence() const = 0;
    virtual void CheckIsPlayerInAutoDetectRange(uint32_t layerMask) = 0;
    // The state a threat calls for, with the target taken; false when nothing calls.
    virtual bool ReactToThreats(bool playerSeen, AIStateType& next) = 0;
    // Asking uses the taunt up when it is granted.
    virtual bool GetIsTauntReady() = 0;

    // The animation's parameters.
    virtual void SetSpeed(float speed) = 0;
    virtual void SetSpeedField(float speed) = 0;
    virtual int Seeking() const = 0;
    virtual void SetSeeking(int s) = 0;
    virtual void SetFeeding(bool f) = 0;
    virtual void SetAttackType(int a) = 0;
    virtual void SetTauntType(int t) = 0;

    // Plain seconds since the scene loaded, the clock of taunts and traps.
    virtual double LevelTime() const = 0;
    virtual Trap* SpawnTrap(const engine::Vec3& position) = 0;
    // A search that found nothing plans a trap on the next patrol.
    virtual bool TrapSpawnPlanned() const = 0;
    virtual void SetTrapSpawnPlanned(bool planned) = 0;
    // Goes up with every plan made, so a patrol can tell a new plan from the one it has timed.
    virtual int TrapPlans() const = 0;
};

} // namespace game
