/*
 * Registers the LocalizedText component with the registry under its own class name.
 */
#include "game/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "game/core/text/LocalizedText.h"

namespace game {

void RegisterGameTextTypes(engine::ComponentRegistry& registry) {
    registry.Add<LocalizedText>("LocalizedText");
}

} // namespace game
