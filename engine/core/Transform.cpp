#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : m_Children)
        if (c->GetName() == childName) return c;
    return nullptr;
}

Transform* Transform::FindPath(std::string_view path) const {
    const Transform* t = this;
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

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == m_Parent) return;
    if (newParent && newParent->IsChildOf(*this)) return; // would make a cycle
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    GameObject& go = gameObject();

    if (m_Parent) {
        auto& siblings = m_Parent->m_Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (go.scene()) {
        go.scene()->RemoveRoot(&go);
    }
    m_Parent = newParent;
    if (newParent) {
        newParent->m_Children.push_back(this);
        go.SetScene(newParent->gameObject().scene());
    } else if (go.scene()) {
        go.scene()->AddRoot(&go);
    }
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = m_Parent ? m_Parent->lossyScale() : Vec3(1);
        localScale = worldScale / ps;
    }
    if (go.scene() || newParent) {
        const bool parentActive =
            newParent ? newParent->gameObject().activeInHierarchy() : go.scene() != nullptr;
        go.PropagateActive(parentActive);
    }
}

void Transform::SetSiblingIndex(size_t index) {
    if (!m_Parent) {
        if (Scene* s = gameObject().scene()) {
            s->RemoveRoot(&gameObject());
            s->AddRoot(&gameObject(), index);
        }
        return;
    }
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    siblings.insert(siblings.begin() + static_cast<long>(std::min(index, siblings.size())), this);
}

size_t Transform::GetSiblingIndex() const {
    if (!m_Parent) {
        if (Scene* s = gameObject().scene()) {
            const auto& roots = s->rootObjects();
            return static_cast<size_t>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
        }
        return 0;
    }
    const auto& siblings = m_Parent->m_Children;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Mat4 Transform::localToWorld() const {
    Mat4 local = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                 glm::scale(Mat4(1), localScale);
    return m_Parent ? m_Parent->localToWorld() * local : local;
}

Mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Transform::position() const {
    if (!m_Parent) return localPosition;
    return m_Parent->TransformPoint(localPosition);
}

void Transform::SetPosition(const Vec3& world) {
    localPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    Quat q = localRotation;
    for (const Transform* t = m_Parent; t; t = t->m_Parent)
        q = t->localRotation * q;
    return q;
}

void Transform::SetRotation(const Quat& world) {
    localRotation = m_Parent ? glm::normalize(glm::inverse(m_Parent->rotation()) * world) : world;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const Transform* t = m_Parent; t; t = t->m_Parent)
        s *= t->localScale;
    return s;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    const Vec3 p = localRotation * (local * localScale) + localPosition;
    return m_Parent ? m_Parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
    return (glm::inverse(localRotation) * (inParent - localPosition)) / localScale;
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::Reflect(Fields& f) {
    f.Field("position", localPosition);
    f.Field("rotation", localRotation);
    f.Field("scale", localScale);
}

} // namespace engine
