#include "engine/data/ComponentRegistry.h"

#include <unordered_map>

namespace engine {

namespace {
struct Tables {
    std::vector<const ComponentType*> all;
    std::unordered_map<std::string_view, const ComponentType*> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
};
Tables& Get() {
    static Tables t;
    return t;
}
} // namespace

bool ComponentRegistry::Add(const ComponentType& type) {
    Tables& t = Get();
    if (t.byName.count(type.name)) return false;
    t.all.push_back(&type);
    t.byName[type.name] = &type;
    t.byType.emplace(type.type, &type);
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& m = Get().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto& m = Get().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

const std::vector<const ComponentType*>& ComponentRegistry::All() {
    return Get().all;
}

void ComponentRegistry::Tag(Component& c) {
    c.m_Type = Find(std::type_index(typeid(c)));
}

} // namespace engine
