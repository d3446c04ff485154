/*
 * Keeps world poses lazily: a local change marks the transform and its descendants through
 * MarkMoved, and a later read recomputes from the nearest clean ancestor downwards. World-space
 * setters convert into the parent's frame and go through the local setters, which do the marking.
 * A watched transform also enters its host's moved list, at m_MovedIndex.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/ObjectHost.h"

namespace engine {

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : m_Children.items())
        if (c->GetName() == childName) return c;
    return nullptr;
}

Transform* Transform::FindPath(std::string_view path) const {
    const Transform* t = this;
    // "arm/hand" looks up "arm" here, then "hand" below it; a missing part ends the loop with
    // null, and an empty path returns this transform.
    while (!path.empty() && t) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        t = t->Find(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return *t;
}

void Transform::Recompute() const {
    glm::mat3 local = glm::mat3_cast(m_LocalRotation);
    local[0] *= m_LocalScale.x;
    local[1] *= m_LocalScale.y;
    local[2] *= m_LocalScale.z;
    if (m_Parent) {
        // Cached() cleans the parent first, so a read never leaves a clean child below a marked
        // parent, which MarkMoved's early return counts on.
        const WorldPose& p = m_Parent->Cached();
        m_World.basis = p.basis * local;
        m_World.position = p.basis * m_LocalPosition + p.position;
        m_World.rotation = p.rotation * m_LocalRotation;
        // Ignores rotation between the two, so under a turned, unevenly scaled parent only the
        // basis is exact.
        m_World.scale = m_LocalScale * p.scale;
    } else {
        m_World.basis = local;
        m_World.position = m_LocalPosition;
        m_World.rotation = m_LocalRotation;
        m_World.scale = m_LocalScale;
    }
    m_Dirty = false;
}

Mat4 Transform::localToWorld() const {
    const WorldPose& w = Cached();
    Mat4 m(w.basis);
    m[3] = glm::vec4(w.position, 1);
    return m;
}

void Transform::MarkMoved() {
    if (m_Dirty) return; // descendants were marked with it, and a watched one is on the list
    m_Dirty = true;
    // A read clears m_Dirty but not m_MovedIndex, so this test keeps a second change from listing
    // it twice.
    if (m_WatchKey >= 0 && m_MovedIndex < 0) m_MovedIndex = m_Host->AddMoved(this);
    for (Transform* c : m_Children.items())
        c->MarkMoved();
}

void Transform::Watch(int key) {
    m_WatchKey = key;
    // A pose not read since it last changed is news to the watcher too.
    if (m_Dirty && m_MovedIndex < 0) m_MovedIndex = m_Host->AddMoved(this);
}

void Transform::Unwatch() {
    m_WatchKey = -1;
    DropMoved();
}

Transform::~Transform() {
    DropMoved();
}

void Transform::DropMoved() {
    if (m_MovedIndex < 0) return;
    m_Host->DropMoved(m_MovedIndex);
    m_MovedIndex = -1;
}

Mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

void Transform::SetPosition(const Vec3& world) {
    SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
    SetLocalRotation(m_Parent ? glm::normalize(glm::inverse(m_Parent->rotation()) * world) : world);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
    // Undoes each ancestor from the root down: with position 10, scale 2 and no rotation, 14
    // becomes (14 - 10) / 2 = 2.
    return (glm::inverse(m_LocalRotation) * (inParent - m_LocalPosition)) / m_LocalScale;
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    // A target within about 1e-6 gives no usable direction, and normalizing zero would yield NaN.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

} // namespace engine
