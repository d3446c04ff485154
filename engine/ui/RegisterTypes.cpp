#include "engine/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

void RegisterUiTypes(ComponentRegistry& registry) {
    registry.Add<Image>("Image");
    registry.Add<Text>("Text");
    registry.Add<RectTransform>("RectTransform");
    registry.Add<Canvas>("Canvas");
    registry.Add<CanvasGroup>("CanvasGroup");
}

} // namespace engine::ui
