#include "engine/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void RegisterUiTypes(ComponentRegistry& registry) {
    registry.Add<Image>("Image");
    registry.Add<Text>("Text");
}

} // namespace engine::ui
