/*
 * Adds the transform to a component registry under the name "Transform".
 */
#include "engine/RegisterTypes.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterCoreTypes(ComponentRegistry& registry) {
    registry.Add<Transform>("Transform");
}

} // namespace engine
