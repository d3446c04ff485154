#include "engine/anim/StateBehaviour.h"

#include <unordered_map>

namespace engine::anim {

namespace {
std::unordered_map<std::string_view, const StateBehaviourType*>& ByName() {
    static std::unordered_map<std::string_view, const StateBehaviourType*> byName;
    return byName;
}
} // namespace

bool StateBehaviourRegistry::Add(const StateBehaviourType& type) {
    return ByName().emplace(type.name, &type).second;
}

const StateBehaviourType* StateBehaviourRegistry::Find(std::string_view name) {
    auto it = ByName().find(name);
    return it == ByName().end() ? nullptr : it->second;
}

} // namespace engine::anim
