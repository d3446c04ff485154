/*
 * Links collider components to the Bullet world and checks the shapes they offer it. Enabling,
 * disabling and destroying a collider are passed on to BulletWorld, and m_Slot tells whether it is
 * registered there. The box, sphere and capsule setters test a value first, keep the old one when
 * it is refused, and otherwise store it and call Reshape. Describe turns the members into a
 * ShapeDesc and tests the ranges again, because values handled through Reflect do not pass the
 * setters.
 */
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {

namespace {
bool Finite(float v) {
    return std::isfinite(v);
}

// A refused value from a setter: say so, keep the old one.
bool Accept(const Collider& c, bool ok, const char* what) {
    // A collider without a type record is still reported, under the plain name "Collider".
    if (!ok) RefusePhysics(c.gameObject(), c.GetType() ? c.GetType()->name.data() : "Collider", what);
    return ok;
}
} // namespace

GameObject& Collision::gameObject() const {
    return collider->gameObject();
}

Collider::~Collider() = default;

void Collider::OnEnable() {
    BulletWorld::Of(world()).AddCollider(*this);
}
void Collider::OnDisable() {
    BulletWorld::Of(world()).RemoveCollider(*this);
}
void Collider::OnDestroy() {
    BulletWorld::Of(world()).ForgetCollider(*this);
}

void Collider::Reshape() {
    // Out of the world there is no Bullet shape to rebuild; the stored members are enough, since
    // Describe reads them afresh when asked.
    if (m_Slot >= 0) BulletWorld::Of(world()).Reshape(*this);
}

bool Collider::Validate(std::string& problem) const {
    ShapeDesc d;
    problem.clear();
    // A failed Describe with an empty reason is not a problem: a MeshCollider without geometry
    // answers that way and may stay on its object until SetMesh fills it. That is why problem is
    // cleared before the call.
    if (!Describe(d, problem) && !problem.empty()) return false;
    const Vec3 s = transform().localScale();
    // A zero scale would flatten the shape on that axis. Negative scales pass this test.
    if (s.x == 0 || s.y == 0 || s.z == 0) {
        problem = "its scale is zero on an axis";
        return false;
    }
    return true;
}

void Collider::SetTrigger(bool trigger) {
    // Setting the same value again returns early and spares a rebuild.
    if (trigger == m_IsTrigger) return;
    m_IsTrigger = trigger;
    Reshape();
}

void Collider::SetCenter(const Vec3& center) {
    if (!Accept(*this, IsFinite(center), "center must be finite")) return;
    m_Center = center;
    Reshape();
}

Rigidbody* Collider::attachedRigidbody() const {
    // The world knows the body it moves with; the walk up is for colliders it holds no body for.
    if (m_Body) return m_Body;
    return FindAttachedBody(*this);
}

void Collider::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("isTrigger", m_IsTrigger);
    f.Field("center", m_Center);
}

// --- Box --------------------------------------------------------------------------------------

void BoxCollider::SetSize(const Vec3& size) {
    // IsFinite is needed beside the sign tests because infinity is greater than zero. NaN fails
    // both.
    if (!Accept(*this, IsFinite(size) && size.x > 0 && size.y > 0 && size.z > 0,
                "box size must be positive on every axis"))
        return;
    m_Size = size;
    Reshape();
}

void BoxCollider::Reflect(Fields& f) {
    // The base fields go first, so that isTrigger and center are handled before the shape's own.
    Collider::Reflect(f);
    f.Field("size", m_Size);
}

bool BoxCollider::Describe(ShapeDesc& out, std::string& why) const {
    // Written as a negated "greater than" so that NaN, for which every comparison is false, counts
    // as refused.
    if (!IsFinite(m_Size) || !(m_Size.x > 0 && m_Size.y > 0 && m_Size.z > 0)) {
        why = "box size must be positive on every axis";
        return false;
    }
    if (!IsFinite(m_Center)) {
        why = "center must be finite";
        return false;
    }
    out.kind = ShapeDesc::Kind::Box;
    out.center = m_Center;
    // ShapeDesc wants half sizes: a box of size (2, 1, 4) gives half extents (1, 0.5, 2).
    out.halfExtents = m_Size * 0.5f;
    return true;
}

// --- Sphere -----------------------------------------------------------------------------------

void SphereCollider::SetRadius(float radius) {
    if (!Accept(*this, Finite(radius) && radius > 0, "sphere radius must be positive")) return;
    m_Radius = radius;
    Reshape();
}

void SphereCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f.Field("radius", m_Radius);
}

bool SphereCollider::Describe(ShapeDesc& out, std::string& why) const {
    if (!Finite(m_Radius) || !(m_Radius > 0)) {
        why = "sphere radius must be positive";
        return false;
    }
    if (!IsFinite(m_Center)) {
        why = "center must be finite";
        return false;
    }
    out.kind = ShapeDesc::Kind::Sphere;
    out.center = m_Center;
    out.radius = m_Radius;
    return true;
}

// --- Capsule ----------------------------------------------------------------------------------

void CapsuleCollider::SetRadius(float radius) {
    if (!Accept(*this, Finite(radius) && radius > 0, "capsule radius must be positive")) return;
    m_Radius = radius;
    Reshape();
}

void CapsuleCollider::SetHeight(float height) {
    // Zero is allowed, and so is a height below twice the radius, which makes a sphere: radius 0.5
    // with height 0.8 is accepted.
    if (!Accept(*this, Finite(height) && height >= 0, "capsule height must be 0 or more")) return;
    m_Height = height;
    Reshape();
}

void CapsuleCollider::SetDirection(int axis) {
    if (!Accept(*this, axis >= 0 && axis <= 2, "capsule direction must be 0 (X), 1 (Y) or 2 (Z)")) return;
    m_Direction = axis;
    Reshape();
}

void CapsuleCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f.Field("radius", m_Radius);
    f.Field("height", m_Height);
    f.Field("direction", m_Direction);
}

bool CapsuleCollider::Describe(ShapeDesc& out, std::string& why) const {
    // Reports the first failing value only. The caller must pass why in empty, since success is
    // judged below by its being empty.
    if (!Finite(m_Radius) || !(m_Radius > 0))
        why = "capsule radius must be positive";
    else if (!Finite(m_Height) || !(m_Height >= 0))
        why = "capsule height must be 0 or more";
    else if (m_Direction < 0 || m_Direction > 2)
        why = "capsule direction must be 0 (X), 1 (Y) or 2 (Z)";
    else if (!IsFinite(m_Center))
        why = "center must be finite";
    if (!why.empty()) return false;
    out.kind = ShapeDesc::Kind::Capsule;
    out.center = m_Center;
    out.radius = m_Radius;
    out.height = m_Height;
    out.axis = m_Direction;
    return true;
}

// --- Mesh -------------------------------------------------------------------------------------

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    // The new arrays are stored before they are checked, so a refused mesh stays in the members
    // while the collider is out of the world.
    m_Vertices = std::move(vertices);
    m_Indices = std::move(indices);
    if (m_Slot >= 0) {
        std::string why;
        ShapeDesc d;
        if (!Describe(d, why)) {
            // Impossible geometry takes the collider out rather than handing Bullet a bad mesh.
            BulletWorld::Of(world()).RemoveCollider(*this);
            RefusePhysics(gameObject(), "MeshCollider", why);
            return;
        }
        // The collider was already registered and the new mesh is valid, so it is rebuilt in its
        // slot.
        Reshape();
    } else if (isActiveAndEnabled()) {
        // An enabled collider can be out of the world for want of a usable mesh, and new geometry
        // lets it try to join. A disabled one just keeps the data until OnEnable.
        BulletWorld::Of(world()).AddCollider(*this);
    }
}

void MeshCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f.Field("vertices", m_Vertices);
    f.Field("indices", m_Indices);
}

bool MeshCollider::Describe(ShapeDesc& out, std::string& why) const {
    if (m_Indices.empty() && m_Vertices.empty()) return false; // no mesh yet: nothing to refuse
    // Vertices without indices fail here too. Seven indices are refused, as 7 % 3 leaves 1.
    if (m_Indices.empty() || m_Indices.size() % 3 != 0) {
        why = "a mesh needs three indices per triangle and at least one triangle, found " +
              std::to_string(m_Indices.size()) + " indices";
        return false;
    }
    for (size_t i = 0; i < m_Vertices.size(); ++i)
        if (!IsFinite(m_Vertices[i])) {
            why = "vertex " + std::to_string(i) + " is not finite";
            return false;
        }
    // Each index must name an existing vertex, or building the triangles would read outside the
    // array. With 4 vertices, 0 to 3 are accepted and 4 is refused. The sign is tested before the
    // cast to an unsigned type.
    for (size_t i = 0; i < m_Indices.size(); ++i)
        if (m_Indices[i] < 0 || static_cast<size_t>(m_Indices[i]) >= m_Vertices.size()) {
            why = "index " + std::to_string(i) + " (" + std::to_string(m_Indices[i]) + ") is outside the " +
                  std::to_string(m_Vertices.size()) + " vertices";
            return false;
        }
    if (!IsFinite(m_Center)) {
        why = "center must be finite";
        return false;
    }
    out.kind = ShapeDesc::Kind::Mesh;
    out.center = m_Center;
    // The description points into this collider's own arrays, so it must not be used after SetMesh
    // replaces them or the collider is destroyed.
    out.vertices = &m_Vertices;
    out.indices = &m_Indices;
    return true;
}

} // namespace engine::physics
