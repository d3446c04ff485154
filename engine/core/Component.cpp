/*
 * Answers a component's transform, world and name from the game object that owns it, so these
 * calls need an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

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

} // namespace engine
