#pragma once
// A node of the scene: name, tag, layer, activation, a transform and an ordered list of components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TagId.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class World;
class ObjectHost;

class GameObject final : public Object {
public:
    // host: the same world, as the part of it the objects reach themselves.
    GameObject(World& world, ObjectHost& host, std::string name);
    ~GameObject() override;

    World& world() const { return *m_World; }
    Scene* scene() const { return m_Scene; }
    Transform& transform() const { return *m_Transform; }

    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string tag) {
        m_Tag = std::move(tag);
        m_TagId = TagId::Of(m_Tag);
    }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }
    bool CompareTag(TagId tag) const { return m_TagId == tag; }
    TagId tagId() const { return m_TagId; }
    int layer() const { return m_Layer; }
    void SetLayer(int layer); // [0, 31]

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    // Runs OnEnable/OnDisable at once on every behaviour whose state changes, in hierarchy order.
    void SetActive(bool active);

    // Path of names from the scene root, e.g. "scene/Canvas/Status"; used by traces and errors.
    std::string GetPath() const;

    // Null, logged, when the object may not hold another of the type (see PerObject).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        return Attach(std::move(c)) ? raw : nullptr;
    }
    // Takes ownership of a component made elsewhere (the registry's factory); null, with the
    // component thrown away, when the object refuses it.
    Component* Attach(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

    template <class T>
    T* GetComponent() const {
        // Components are tried in the order they were attached, so the earliest match wins.
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroying) return t;
        return nullptr;
    }
    // Appends without clearing out, which lets GetComponentsInChildren gather a whole subtree into
    // one vector.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroying) out.push_back(t);
    }
    // Hierarchy order: this object, then each child subtree in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object cuts off its whole subtree: its children are not visited either.
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : m_Transform->children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        GetComponents(out);
        for (Transform* child : m_Transform->children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    // This object, then its parents up to the root; active objects only.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = m_Transform; t; t = t->parent()) {
            const GameObject& go = t->gameObject();
            // An inactive object is stepped over and the climb goes on, so an active ancestor can
            // still answer.
            if (!includeInactive && !go.m_ActiveInHierarchy) continue;
            if (T* c = go.GetComponent<T>()) return c;
        }
        return nullptr;
    }

    bool isDestroying() const { return m_Destroying; }

private:
    friend class World;
    friend class Behaviour;
    friend class Transform;
    friend class Scene;
    // The argument is what the parent allows; the object's own flag is applied inside, so a child
    // switched off itself stays off when its parent comes on.
    void PropagateActive(bool active);
    void SetScene(Scene* scene);

    World* m_World;
    ObjectHost* m_Host;
    Scene* m_Scene = nullptr;
    Transform* m_Transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_Components;
    std::string m_Tag = "Untagged";
    TagId m_TagId;
    int m_Layer = 0;
    // The object's own setting, kept while a parent is inactive so that it takes effect when the
    // parent returns.
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false; // set once the object is placed in the world
    bool m_Destroying = false;
    size_t m_WorldIndex = 0;
    size_t m_RootPlace = 0; // among its scene's roots, while it is one
};

template <class T>
T* Component::GetComponent() const {
    return m_GameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_GameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    m_GameObject->GetComponentsInChildren<T>(out, includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    // Passes no flag, so a search that starts from a component sees active objects only.
    return m_GameObject->GetComponentInParent<T>();
}

} // namespace engine
