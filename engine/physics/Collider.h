#pragma once
// Collision shapes on game objects. A collider joins the physics world when it becomes active and
// enabled and leaves it when it is deactivated, disabled or destroyed. A collider under an object
// with a Rigidbody (on itself or a parent) moves with that body; one without is static.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace engine::physics {

class Rigidbody;
class PhysicsWorld;
struct BulletWorld;

// What a collision callback receives: the other side, where they touch, how fast they met.
struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};       // world space, pointing from the other collider towards this one
    float separation = 0; // metres; negative while penetrating
};

struct Collision {
    static constexpr int kMaxContacts = 4;
    Collider* collider = nullptr;   // the other collider; valid during the callback only
    Rigidbody* rigidbody = nullptr; // the other collider's body, or null
    Vec3 relativeVelocity{0};       // other body's velocity minus this one's, metres per second
    ContactPoint contacts[kMaxContacts];
    int contactCount = 0;
    GameObject& gameObject() const;
};

// The shape a collider hands to the physics world; dimensions already checked.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0};
    Vec3 halfExtents{0.5f};                      // box
    float radius = 0.5f;                         // sphere, capsule
    float height = 2.f;                          // capsule, caps included
    int axis = 1;                                // capsule: 0 = X, 1 = Y, 2 = Z
    const std::vector<Vec3>* vertices = nullptr; // mesh, local space
    const std::vector<int>* indices = nullptr;   // mesh, three per triangle
};

class Collider : public Behaviour {
public:
    bool Validate(std::string& problem) const override;
    bool isTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger);
    // Shape offset in the object's local space, metres.
    const Vec3& center() const { return m_Center; }
    void SetCenter(const Vec3& center);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // Registered with the physics world (active, enabled and valid).
    bool inWorld() const { return m_Slot >= 0; }

    void Reflect(Fields& f) override;
    ~Collider() override;

    // The shape in local space. False with a reason when its values are impossible.
    virtual bool Describe(ShapeDesc& out, std::string& why) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // A setter changed the shape: rebuild it in place, keeping contacts and trigger state.
    void Reshape();

    Vec3 m_Center{0};
    bool m_IsTrigger = false;
    int m_Slot = -1; // in the physics world's collider table; -1 while out of the world

private:
    Rigidbody* m_Body = nullptr; // the body the world moves it with, kept by the world
    friend class PhysicsWorld;
    friend struct BulletWorld;
};

class BoxCollider : public Collider {
public:
    // Full size in metres along the object's local axes [> 0].
    const Vec3& size() const { return m_Size; }
    void SetSize(const Vec3& size);
    void Reflect(Fields& f) override;
    bool Describe(ShapeDesc& out, std::string& why) const override;

private:
    Vec3 m_Size{1};
};

class SphereCollider : public Collider {
public:
    float radius() const { return m_Radius; } // metres [> 0]
    void SetRadius(float radius);
    void Reflect(Fields& f) override;
    bool Describe(ShapeDesc& out, std::string& why) const override;

private:
    float m_Radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius() const { return m_Radius; } // metres [> 0]
    float height() const { return m_Height; } // metres, caps included [>= 0]; below 2 * radius it is a sphere
    int direction() const { return m_Direction; } // 0 = X, 1 = Y, 2 = Z
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int axis);
    void Reflect(Fields& f) override;
    bool Describe(ShapeDesc& out, std::string& why) const override;

protected:
    float m_Radius = 0.5f;
    float m_Height = 2.f;
    int m_Direction = 1;
};

// A static triangle mesh: level geometry. It never moves with a body.
class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& vertices() const { return m_Vertices; }
    const std::vector<int>& indices() const { return m_Indices; }
    // Local-space vertices and three indices per triangle.
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    void Reflect(Fields& f) override;
    bool Describe(ShapeDesc& out, std::string& why) const override;

private:
    std::vector<Vec3> m_Vertices;
    std::vector<int> m_Indices;
};

} // namespace engine::physics
