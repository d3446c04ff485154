#pragma once
// The engine's types, registered explicitly: one function per folder that defines components,
// each listing its types (and the asset kinds it loads) in that folder's RegisterTypes.cpp, and
// one entry point that calls them all. The program, tests and benchmarks call RegisterEngineTypes once at
// start.
namespace engine {

class ComponentRegistry;
namespace anim {
class StateBehaviourRegistry;
}

void RegisterEngineTypes(ComponentRegistry& components, anim::StateBehaviourRegistry& states);

void RegisterCoreTypes(ComponentRegistry& registry);
namespace anim {
void RegisterAnimTypes(ComponentRegistry& registry, StateBehaviourRegistry& states);
}
namespace audio {
void RegisterAudioTypes(ComponentRegistry& registry);
}
namespace nav {
void RegisterNavTypes(ComponentRegistry& registry);
}
namespace physics {
void RegisterPhysicsTypes(ComponentRegistry& registry);
}
namespace render {
void RegisterRenderTypes(ComponentRegistry& registry);
}
namespace touch {
void RegisterTouchTypes(ComponentRegistry& registry);
}
namespace ui {
void RegisterUiTypes(ComponentRegistry& registry);
}

} // namespace engine
