#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

void Scene::AddRoot(GameObject* go, size_t index) {
    if (index >= m_Roots.size())
        m_Roots.push_back(go);
    else
        m_Roots.insert(m_Roots.begin() + static_cast<long>(index), go);
}

void Scene::RemoveRoot(GameObject* go) {
    auto it = std::find(m_Roots.begin(), m_Roots.end(), go);
    if (it != m_Roots.end()) m_Roots.erase(it);
}

} // namespace engine
