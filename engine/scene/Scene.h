/*
 * Holds a scene's name, handle and ordered roots. Callers can only read them; the friend classes
 * make the changes through private members.
 */
#pragma once
// A loaded scene: a name and its root objects in order.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name, int handle) : m_Name(std::move(name)), m_Handle(handle) {}
    const std::string& name() const { return m_Name; }
    int handle() const { return m_Handle; }
    bool isLoaded() const { return m_Loaded; }
    const std::vector<GameObject*>& rootObjects() const { return m_Roots.items(); }
    size_t RootIndex(const GameObject* root) const { return m_Roots.IndexOf(root); }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    // Without an index the root goes last, because SIZE_MAX is never below the list's size.
    void AddRoot(GameObject* go, size_t index = SIZE_MAX);
    void RemoveRoot(GameObject* go);

    std::string m_Name;
    int m_Handle;
    // SceneManager sets this right after creating a scene.
    bool m_Loaded = false;
    SiblingList<GameObject, &GameObject::m_RootPlace> m_Roots;
};

} // namespace engine
