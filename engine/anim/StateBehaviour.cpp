/*
 * Keeps the program-wide table of state behaviour types, filled by Add and searched by name
 * through Find.
 */
#include "engine/anim/StateBehaviour.h"

namespace engine::anim {

StateBehaviourRegistry& StateBehaviourRegistry::Program() {
    static StateBehaviourRegistry registry;
    return registry;
}

bool StateBehaviourRegistry::Add(const StateBehaviourType& type) {
    if (m_ByName.count(type.name)) return false;
    m_Types.push_back(std::make_unique<StateBehaviourType>(type));
    // Each type sits behind its own pointer, so results of Find stay valid when the vector grows.
    m_ByName.emplace(m_Types.back()->name, m_Types.back().get());
    return true;
}

const StateBehaviourType* StateBehaviourRegistry::Find(std::string_view name) const {
    auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second;
}

} // namespace engine::anim
