/*
 * Adds the touch package's three component types to a registry, each under the name passed beside
 * it.
 */
#include "engine/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/touch/Controls.h"
#include "engine/touch/TouchControls.h"

namespace engine::touch {

void RegisterTouchTypes(ComponentRegistry& registry) {
    registry.Add<TouchControls>("TouchControls");
    registry.Add<Joystick>("Joystick");
    registry.Add<TouchPad>("TouchPad");
}

} // namespace engine::touch
