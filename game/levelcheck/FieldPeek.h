#pragma once
// Reads one named field of a component through the description its type gives of its fields, so
// the checks need no way into the members of the objects they look at. Reading changes nothing.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Component;
}

namespace game {

namespace levelcheck {

// The references of a list field, missing ones as null ids; none when the type has no such list.
std::optional<std::vector<engine::ObjectId>> PeekReferences(engine::Component& component,
                                                            const std::string& name);
// An enumeration or whole-number field; none when the type has no such field.
std::optional<int> PeekInt(engine::Component& component, const std::string& name);

} // namespace levelcheck

} // namespace game
