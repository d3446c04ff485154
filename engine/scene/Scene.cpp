/*
 * Edits a scene's ordered root list; an index at or past the end appends.
 */
#include "engine/scene/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

void Scene::AddRoot(GameObject* go, size_t index) {
    if (index >= m_Roots.size())
        m_Roots.Append(go);
    else
        m_Roots.Insert(go, index);
}

void Scene::RemoveRoot(GameObject* go) {
    m_Roots.Remove(go);
}

} // namespace engine
