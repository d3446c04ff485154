#pragma once
// A body that the physics world moves (dynamic) or that follows its transform (kinematic). Its
// shape is every collider on its object and below, down to the next Rigidbody.
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine::physics {

enum class ForceMode {
    Force,          // newtons, applied over one step
    Acceleration,   // metres per second squared, over one step, mass ignored
    Impulse,        // newton seconds, at once
    VelocityChange, // metres per second, at once, mass ignored
};

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;
    bool Validate(std::string& problem) const override;
    // Why these values cannot be simulated, or empty.
    std::string Problem() const;

    float mass() const { return m_Mass; } // kilograms [> 0]
    void SetMass(float kg);
    // Linear and angular drag: the velocity loses drag * dt of itself each step [>= 0].
    float drag() const { return m_Drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool isKinematic() const { return m_IsKinematic; }
    // A kinematic body follows its transform and pushes dynamic bodies; gravity and forces skip it.
    void SetKinematic(bool kinematic);
    bool useGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    // A small body the game flings (a bumped bottle) sweeps its fast moves so it cannot pass
    // through a wall between two steps; off for the rest, which move too slowly to.
    bool continuousCollision() const { return m_ContinuousCollision; }
    void SetContinuousCollision(bool on);

    // Metres per second and radians per second, world space.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // At a world point, so it also turns the body.
    void AddForceAtPosition(const Vec3& force, const Vec3& point, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    bool inWorld() const { return m_Slot >= 0; }
    // Where the body first joined the world, where it goes back to when it falls below the level's
    // floor, and how many times it did.
    const Vec3& startPosition() const { return m_StartPosition; }
    int floorReturns() const { return m_Returns; }
    // A place the game puts the body on (an item's spawn point) becomes where it goes back to.
    void SetStartPose(const Vec3& position, const Quat& rotation);
    void Reflect(Fields& f) override;
    void State(Fields& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct BulletWorld;
    bool CheckPositive(float v, const char* what) const;

    float m_Mass = 1.f;
    float m_Drag = 0.f;
    float m_AngularDrag = 0.05f;
    bool m_IsKinematic = false;
    bool m_UseGravity = true;
    bool m_ContinuousCollision = false;
    // Kept while the body is out of the world, handed over when it joins.
    Vec3 m_PendingVelocity{0};
    Vec3 m_PendingAngularVelocity{0};
    int m_Slot = -1;
    Vec3 m_StartPosition{0};
    Quat m_StartRotation{1, 0, 0, 0};
    bool m_HasStart = false;
    int m_Returns = 0;
};

} // namespace engine::physics
