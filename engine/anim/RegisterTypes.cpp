#include "engine/RegisterTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/data/ComponentRegistry.h"

namespace engine::anim {

// The engine has no state behaviours of its own; the game's register beside its components.
void RegisterAnimTypes(ComponentRegistry& registry, StateBehaviourRegistry&) {
    registry.Add<Animator>("Animator");
}

} // namespace engine::anim
