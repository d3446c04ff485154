/*
 * Holds each registered type in its own heap entry, so the pointers that Find returns and Tag
 * stores stay good as the list grows, and indexes the entries by name and by C++ type.
 */
#include "engine/data/ComponentRegistry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Program() {
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::Add(const ComponentType& type) {
    if (m_ByName.count(type.name)) return false;
    m_Types.push_back(std::make_unique<ComponentType>(type));
    const ComponentType* t = m_Types.back().get();
    m_All.push_back(t);
    // The key is a view, so the characters of the name must outlive the registry.
    m_ByName[t->name] = t;
    // emplace leaves an existing entry alone, so the first name registered for a type wins.
    m_ByType.emplace(t->type, t);
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = m_ByType.find(type);
    return it == m_ByType.end() ? nullptr : it->second;
}

const Component* ComponentRegistry::FirstOfKind(const GameObject& go, const ComponentType& type) {
    if (type.perObject != PerObject::One) return nullptr;
    for (const auto& c : go.components())
        if (c->GetType() && c->GetType()->type == type.type) return c.get();
    return nullptr;
}

void ComponentRegistry::Tag(Component& c) const {
    c.m_Type = Find(std::type_index(typeid(c)));
}

void ComponentRegistry::Tag(Component& c, const ComponentType& type) {
    c.m_Type = &type;
}

} // namespace engine
