/*
 * Enters the camera, light and two mesh renderer classes in the caller's component registry, each
 * under a text name spelled like the class.
 */
#include "engine/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine::render {

void RegisterRenderTypes(ComponentRegistry& registry) {
    registry.Add<Camera>("Camera");
    registry.Add<MeshRenderer>("MeshRenderer");
    registry.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.Add<Light>("Light");
}

} // namespace engine::render
