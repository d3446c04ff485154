#pragma once
// A walker on the navigation mesh: follows a path to its destination, steering with its own speed
// and acceleration, or with a velocity set from outside (root motion).
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/nav/NavQuery.h"

namespace engine::nav {

struct AgentMotion;

// The off-mesh link an agent stands on.
struct OffMeshLinkData {
    Vec3 startPos{0, 0, 0};
    Vec3 endPos{0, 0, 0};  // in the direction the agent crosses
    Ref<GameObject> owner; // the NavLink's object; null when the link has none
    bool valid = false;
};

class NavAgent : public Behaviour {
public:
    // Configuration. Setters refuse impossible values (negative, NaN) with a message naming the
    // object and keep the old value.
    float speed() const { return m_Speed; } // metres per second [Limit: >= 0]
    void SetSpeed(float v);
    float angularSpeed() const { return m_AngularSpeed; } // degrees per second [Limit: >= 0]
    void SetAngularSpeed(float v);
    float acceleration() const { return m_Acceleration; } // metres per second² [Limit: >= 0]
    void SetAcceleration(float v);
    float stoppingDistance() const { return m_StoppingDistance; } // metres [Limit: >= 0]
    void SetStoppingDistance(float v);
    float baseOffset() const { return m_BaseOffset; } // transform height above the mesh, metres
    void SetBaseOffset(float v);
    float radius() const { return m_Radius; } // metres [Limit: > 0]
    void SetRadius(float v);
    float height() const { return m_Height; } // metres [Limit: > 0]
    void SetHeight(float v);
    int areaMask() const { return m_AreaMask; }
    void SetAreaMask(int mask);
    bool autoBraking() const { return m_AutoBraking; }
    void SetAutoBraking(bool on) { m_AutoBraking = on; }
    bool autoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool on) { m_AutoTraverseOffMeshLink = on; }
    // Off: the agent still simulates (nextPosition moves) but leaves its transform alone.
    bool updatePosition() const { return m_UpdatePosition; }
    void SetUpdatePosition(bool on);
    bool updateRotation() const { return m_UpdateRotation; }
    void SetUpdateRotation(bool on) { m_UpdateRotation = on; }

    // Destination. The path is planned by the navigation update that follows; until then the path
    // is pending and the agent keeps following its previous one. False when the agent is not on
    // the mesh or the point is not a number.
    bool SetDestination(const Vec3& target);
    const Vec3& destination() const { return m_Destination; }
    void ResetPath();
    bool isStopped() const { return m_Stopped; }
    void SetStopped(bool stopped) { m_Stopped = stopped; }

    bool isOnNavMesh() const { return m_OnMesh; }
    bool pathPending() const { return m_PathPending; }
    // The mesh changed under the path; the agent holds still until it gets a new destination.
    bool isPathStale() const { return m_PathStale; }
    bool hasPath() const { return m_HasPath; }
    PathStatus pathStatus() const { return m_PathStatus; }
    // Along the path from the agent to its end, metres; 0 without a path.
    float remainingDistance() const;
    Vec3 pathEndPosition() const { return m_HasPath ? m_PathEnd : m_Position; }
    // The corner the agent heads for now.
    const Vec3& steeringTarget() const { return m_SteeringTarget; }
    const Vec3& desiredVelocity() const { return m_DesiredVelocity; }
    const Vec3& velocity() const { return m_Velocity; }
    // Drives the next navigation update instead of the agent's own steering (root motion).
    void SetVelocity(const Vec3& v);
    // The simulated position on the mesh (the transform sits baseOffset above it).
    const Vec3& nextPosition() const { return m_Position; }

    // Moves the agent to the mesh point nearest to position at once, dropping its path.
    bool Warp(const Vec3& position);

    bool isOnOffMeshLink() const { return m_LinkState != LinkState::None; }
    const OffMeshLinkData& currentOffMeshLinkData() const { return m_Link; }
    // Puts the agent on the link's end and lets it go on along its path.
    void CompleteOffMeshLink();
    // Puts the agent back on the mesh at the link's start, without a path: a link it is held on
    // (a door it may not open) is given up this way.
    void LeaveOffMeshLink();

    // A path from the agent to target with its area mask, without changing the agent's own path.
    bool CalculatePath(const Vec3& target, Path& path) const;

    // Times the agent fell below the level's floor and was put back on the mesh.
    int floorReturns() const { return m_Returns; }

    void Reflect(Fields& f) override;
    void State(Fields& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool Validate(std::string& problem) const override { return CheckConfig(problem); }

private:
    friend class NavWorld;
    friend struct AgentMotion;
    enum class LinkState { None, Waiting, Crossing };

    bool CheckConfig(std::string& error) const;
    bool Refuse(const char* what, float value) const;
    // Puts the transform baseOffset above the simulated position, when position updates are on.
    void WritePose();
    // Below the level's floor: back to the mesh point nearest to where it fell, seen at the height
    // it last walked at, and its transform with it whoever drives it.
    void ReturnFromBelow();

    float m_Speed = 3.5f;
    float m_AngularSpeed = 120.f;
    float m_Acceleration = 8.f;
    float m_StoppingDistance = 0.f;
    float m_BaseOffset = 0.f;
    float m_Radius = 0.5f;
    float m_Height = 2.f;
    int m_AreaMask = kAllAreas;
    bool m_AutoBraking = true;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_UpdatePosition = true;
    bool m_UpdateRotation = true;

    int m_Slot = -1; // in the navigation world, while enabled and accepted
    bool m_OnMesh = false;
    bool m_Stopped = false;
    bool m_PathPending = false;
    bool m_PathStale = false;
    bool m_HasPath = false;
    bool m_HasExternalVelocity = false;
    PathStatus m_PathStatus = PathStatus::Invalid;
    Vec3 m_Destination{0, 0, 0};
    Vec3 m_PathEnd{0, 0, 0};
    Vec3 m_Position{0, 0, 0};
    Vec3 m_LastWritten{0, 0, 0}; // transform position last set by the agent
    Vec3 m_SteeringTarget{0, 0, 0};
    Vec3 m_DesiredVelocity{0, 0, 0};
    Vec3 m_Velocity{0, 0, 0};
    Vec3 m_ExternalVelocity{0, 0, 0};
    LinkState m_LinkState = LinkState::None;
    OffMeshLinkData m_Link;
    uint32_t m_MeshVersion = 0;
    int m_Returns = 0;
};

} // namespace engine::nav
