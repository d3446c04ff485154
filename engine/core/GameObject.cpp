#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/ObjectHost.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(World& world, ObjectHost& host, std::string name)
    : Object(true), m_World(&world), m_Host(&host) {
    SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    t->m_GameObject = this;
    m_Transform = t.get();
    ComponentRegistry::Program().Tag(*t);
    m_Components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    m_Layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_GameObject = this;
    if (!raw->m_Type) ComponentRegistry::Program().Tag(*raw);
    m_Components.push_back(std::move(component));
    if (Behaviour* b = Behaviour::Of(raw)) m_Host->RegisterBehaviour(b);
    raw->OnAttached();
    if (m_ActiveInHierarchy) raw->OnActivated();
    return raw;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    const Transform* parent = m_Transform->parent();
    const bool parentActive = parent ? parent->gameObject().m_ActiveInHierarchy : m_Scene != nullptr;
    if (!parentActive) return;
    PropagateActive(active);
}

void GameObject::PropagateActive(bool active) {
    const bool now = active && m_ActiveSelf;
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    // Callbacks may add components or children; walk by index and re-read the sizes.
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i].get();
        if (c->m_Destroying) continue;
        if (now)
            c->OnActivated();
        else
            c->OnDeactivated();
        if (m_ActiveInHierarchy != now) return; // a callback flipped this object again
    }
    for (size_t i = 0; i < m_Transform->childCount(); ++i)
        m_Transform->GetChild(i)->gameObject().PropagateActive(now);
}

void GameObject::SetScene(Scene* scene) {
    m_Scene = scene;
    for (Transform* child : m_Transform->children())
        child->gameObject().SetScene(scene);
}

std::string GameObject::GetPath() const {
    std::string path = GetName();
    for (const Transform* t = m_Transform->parent(); t; t = t->parent())
        path = t->gameObject().GetName() + "/" + path;
    return path;
}

} // namespace engine
