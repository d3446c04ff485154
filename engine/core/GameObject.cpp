/*
 * Builds objects, attaches components and keeps activation and scene membership in step with the
 * transform tree. An object's cached m_ActiveInHierarchy combines its own flag with its parent's
 * state, or with being in a scene for a root. SetActive and SetParent both pass changes to
 * PropagateActive, which runs the component hooks before going down to the children. Lists of
 * scene roots belong to the host, and lists of children to the parent transform.
 */
#include "engine/core/GameObject.h"

#include <cstdint>

#include "engine/core/ObjectHost.h"

namespace engine {

// The transform is placed directly instead of through Attach, so it is always the first component
// and m_Transform is set before others arrive.
GameObject::GameObject(World& world, ObjectHost& host, std::string name)
    : Object(true), m_World(&world), m_Host(&host) {
    SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    t->m_GameObject = this;
    t->m_Host = &host;
    m_Transform = t.get();
    host.TagComponent(*t);
    m_Components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    // Out-of-range layers are clamped: -3 becomes 0 and 40 becomes 31.
    m_Layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    if (!raw->m_Type) m_Host->TagComponent(*raw);
    // On refusal the unique_ptr destroys the component on return, so raw must not be used
    // afterwards.
    if (!m_Host->Accepts(*this, *raw)) return nullptr;
    // Must come before the hooks, which reach the host through gameObject(). On an inactive object
    // OnActivated waits for PropagateActive.
    raw->m_GameObject = this;
    m_Components.push_back(std::move(component));
    raw->OnAttached();
    if (m_ActiveInHierarchy) raw->OnActivated();
    return raw;
}

void GameObject::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    const Transform* parent = m_Transform->parent();
    // A root counts as having an active parent once it is in a scene. Otherwise only the flag is
    // stored, to take effect on activation.
    const bool parentActive = parent ? parent->gameObject().m_ActiveInHierarchy : m_Scene != nullptr;
    if (!parentActive) return;
    PropagateActive(active);
}

void GameObject::PropagateActive(bool active) {
    // A child with its own flag off stays off when its parent turns on: true && false equals its
    // cached false, so its subtree is not visited.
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
        // The nested call has already told the components and children the newer state; going on
        // would send them the old one.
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
    // Each parent goes in front: "Status", then "Canvas/Status", then "scene/Canvas/Status".
    for (const Transform* t = m_Transform->parent(); t; t = t->parent())
        path = t->gameObject().GetName() + "/" + path;
    return path;
}

// A component's object is a GameObject; these reach it here, where both are known.
Transform& Component::transform() const {
    return m_GameObject->transform();
}
World& Component::world() const {
    return m_GameObject->world();
}
const std::string& Component::GetName() const {
    return m_GameObject->GetName();
}
void Component::SetName(std::string name) {
    m_GameObject->SetName(std::move(name));
}

// Moving a transform in the tree moves its object between scenes and re-runs its activation,
// so it is written here with the object's side of it.
void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == m_Parent) return;
    if (newParent && newParent->IsChildOf(*this)) return; // would make a cycle
    // The world pose is read before the links change, while it still reflects the old parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    GameObject& go = gameObject();

    // The object leaves its old list while m_Parent still tells which one holds it.
    if (m_Parent) {
        m_Parent->m_Children.Remove(this);
    } else if (go.scene()) {
        m_Host->RemoveRoot(*go.scene(), go);
    }
    m_Parent = newParent;
    if (newParent) {
        newParent->m_Children.Append(this);
        go.SetScene(newParent->gameObject().scene());
    } else if (go.scene()) {
        // Detaching keeps the scene, and the index past the end makes the object its last root.
        m_Host->AddRoot(*go.scene(), go, SIZE_MAX);
    }
    MarkMoved();
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 2 under a new parent of scale 4 gives local scale 0.5; a root divides by 1.
        const Vec3 ps = m_Parent ? m_Parent->lossyScale() : Vec3(1);
        SetLocalScale(worldScale / ps);
    }
    // Activation comes last, so the callbacks it runs see the new parent, scene and pose.
    if (go.scene() || newParent) {
        const bool parentActive =
            newParent ? newParent->gameObject().activeInHierarchy() : go.scene() != nullptr;
        go.PropagateActive(parentActive);
    }
}

// The index counts places after removal: moving A to 1 in A, B, C gives B, A, C. A root outside a
// scene has no list, so nothing happens.
void Transform::SetSiblingIndex(size_t index) {
    if (!m_Parent) {
        if (Scene* s = gameObject().scene()) {
            m_Host->RemoveRoot(*s, gameObject());
            m_Host->AddRoot(*s, gameObject(), index);
        }
        return;
    }
    m_Parent->m_Children.Remove(this);
    m_Parent->m_Children.Insert(this, index);
}

size_t Transform::GetSiblingIndex() const {
    if (!m_Parent) {
        if (Scene* s = gameObject().scene()) return m_Host->RootIndex(*s, gameObject());
        return 0;
    }
    return m_Parent->m_Children.IndexOf(this);
}

} // namespace engine
