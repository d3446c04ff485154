/*
 * Enters the five navigation component types in the caller's registry, each under a string equal
 * to its class name.
 */
#include "engine/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"

namespace engine::nav {

void RegisterNavTypes(ComponentRegistry& registry) {
    registry.Add<NavStatic>("NavStatic");
    registry.Add<NavModifierVolume>("NavModifierVolume");
    registry.Add<NavLink>("NavLink");
    registry.Add<NavSurface>("NavSurface");
    // Alone here in passing PerObject::One; the four above take Add's default.
    registry.Add<NavAgent>("NavAgent", PerObject::One);
}

} // namespace engine::nav
