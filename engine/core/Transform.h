#pragma once
// Position, rotation and scale in a parent-child tree. World poses are cached: a change marks the
// object and everything below it, and the next read recomputes only what was marked.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SiblingList.h"
#include "engine/math/Math.h"

namespace engine {

class ObjectHost;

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
    // These three are written in GameObject.cpp: they move the object between scenes too.
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    void SetSiblingIndex(size_t index);
    size_t GetSiblingIndex() const;

    const Vec3& localPosition() const { return m_LocalPosition; }
    // Setting the value it already has changes nothing, so nothing below it is marked.
    void SetLocalPosition(const Vec3& position) {
        if (position == m_LocalPosition) return;
        m_LocalPosition = position;
        MarkMoved();
    }
    const Quat& localRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const Quat& rotation) {
        if (rotation == m_LocalRotation) return;
        m_LocalRotation = rotation;
        MarkMoved();
    }
    const Vec3& localScale() const { return m_LocalScale; }
    void SetLocalScale(const Vec3& scale) {
        if (scale == m_LocalScale) return;
        m_LocalScale = scale;
        MarkMoved();
    }

    Vec3 position() const { return Cached().position; }
    void SetPosition(const Vec3& world);
    Quat rotation() const { return Cached().rotation; }
    void SetRotation(const Quat& world);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    Vec3 localEulerAngles() const { return math::ToEuler(m_LocalRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::FromEuler(degrees)); }
    Vec3 lossyScale() const { return Cached().scale; }
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const {
        const WorldPose& w = Cached();
        return w.basis * local + w.position;
    }
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    Vec3 forward() const { return math::Forward(rotation()); }
    Vec3 right() const { return math::Right(rotation()); }
    Vec3 up() const { return math::Up(rotation()); }

    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vec3& localEulerDegrees) {
        SetLocalRotation(m_LocalRotation * math::FromEuler(localEulerDegrees));
    }
    void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

    // A mirror of this pose elsewhere (the physics world) watches it: from then on each change
    // puts the transform once on its world's moved list. `key` is the mirror's own record of
    // this transform, handed back by watchKey(); one mirror at a time.
    void Watch(int key);
    void Unwatch();
    int watchKey() const { return m_WatchKey; }

    Transform() : Component(false, true) {}
    void Reflect(Fields& f) override;
    ~Transform() override;

private:
    friend class GameObject;
    friend class World;

    // An affine map: the basis holds rotation and scale (and the shear that uneven scales under
    // turned parents make), so points map exactly as through each parent in turn.
    struct WorldPose {
        glm::mat3 basis{1};
        Quat rotation{1, 0, 0, 0};
        Vec3 position{0};
        Vec3 scale{1};
    };
    const WorldPose& Cached() const {
        if (m_Dirty) Recompute();
        return m_World;
    }
    void Recompute() const;
    // Marks this object and its descendants; an object already marked has its descendants marked.
    void MarkMoved();
    // Takes it off its world's moved list, if it is on it.
    void DropMoved();

    Vec3 m_LocalPosition{0, 0, 0};
    Quat m_LocalRotation{1, 0, 0, 0};
    Vec3 m_LocalScale{1, 1, 1};
    ObjectHost* m_Host = nullptr; // its object's world, which keeps the moved list
    Transform* m_Parent = nullptr;
    size_t m_SiblingPlace = 0; // among the parent's children
    SiblingList<Transform, &Transform::m_SiblingPlace> m_Children;
    mutable WorldPose m_World;
    mutable bool m_Dirty = true;
    int m_WatchKey = -1;
    int m_MovedIndex = -1; // place in the world's moved list, -1 while not on it
};

} // namespace engine
