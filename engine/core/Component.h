#pragma once
// A component: one piece of behaviour or data on a game object.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Fields;
class GameObject;
class Transform;
class World;
struct ComponentType;

class Component : public Object {
public:
    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const;
    World& world() const;
    const std::string& GetName() const override;
    void SetName(std::string name) override;

    // The registered type; null for components the registry does not know.
    const ComponentType* GetType() const { return m_Type; }
    bool isDestroying() const { return m_Destroying; }
    // Set by Behaviour: walks over an object's components read it instead of casting each one.
    bool isBehaviour() const { return m_IsBehaviour; }
    bool isTransform() const { return m_IsTransform; }

    // Every component describes its fields here; derived types call their base first.
    virtual void Reflect(Fields& f) {}
    // What it holds at run time beyond its data (a door's open flag, an agent's health), for the
    // console's dump and the state hash; derived types call their base first.
    virtual void State(Fields& f) {}
    // Checked once its fields are read from data: false, with what is wrong, for values it
    // cannot work with (a negative radius), so the data file is refused.
    virtual bool Validate(std::string& problem) const { return true; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

protected:
    Component() = default;
    explicit Component(bool isBehaviour, bool isTransform = false)
        : m_IsBehaviour(isBehaviour), m_IsTransform(isTransform) {}

    // Lifecycle hooks the world calls; Behaviour turns them into the public callbacks.
    virtual void OnAttached() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnDestroying() {}

private:
    friend class GameObject;
    friend class World;
    friend class ComponentRegistry;
    GameObject* m_GameObject = nullptr;
    const ComponentType* m_Type = nullptr;
    bool m_Destroying = false;
    bool m_IsBehaviour = false;
    bool m_IsTransform = false;
};

} // namespace engine
