/*
 * Fills the component registry folder by folder, in a fixed order; the animation folder also
 * receives the registry for state behaviours, which no other folder needs.
 */
#include "engine/RegisterTypes.h"

namespace engine {

void RegisterEngineTypes(ComponentRegistry& components, anim::StateBehaviourRegistry& states) {
    RegisterCoreTypes(components);
    physics::RegisterPhysicsTypes(components);
    nav::RegisterNavTypes(components);
    anim::RegisterAnimTypes(components, states);
    audio::RegisterAudioTypes(components);
    ui::RegisterUiTypes(components);
    render::RegisterRenderTypes(components);
    touch::RegisterTouchTypes(components);
}

} // namespace engine
