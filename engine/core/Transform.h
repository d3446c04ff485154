#pragma once
// Position, rotation and scale in a parent-child tree.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SiblingList.h"
#include "engine/math/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Transform* parent() const { return m_Parent; }
    const std::vector<Transform*>& children() const { return m_Children.items(); }
    size_t childCount() const { return m_Children.size(); }
    Transform* GetChild(size_t i) const { return m_Children.items()[i]; }
    // The first direct child with that name, or null.
    Transform* Find(std::string_view childName) const;
    // A descendant by a path of names separated by '/', or null.
    Transform* FindPath(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& root();

    // keepWorldPose: the object stays where it is in the world (its local pose is recomputed).
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    void SetSiblingIndex(size_t index);
    size_t GetSiblingIndex() const;

    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { localRotation = math::FromEuler(degrees); }
    Vec3 lossyScale() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    Vec3 forward() const { return math::Forward(rotation()); }
    Vec3 right() const { return math::Right(rotation()); }
    Vec3 up() const { return math::Up(rotation()); }

    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vec3& localEulerDegrees) {
        localRotation = localRotation * math::FromEuler(localEulerDegrees);
    }
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    void Reflect(Fields& f) override;

private:
    friend class GameObject;
    friend class World;
    Transform* m_Parent = nullptr;
    size_t m_SiblingPlace = 0; // among the parent's children
    SiblingList<Transform, &Transform::m_SiblingPlace> m_Children;
};

} // namespace engine
