/*
 * Adds the UI components to the registry, each under its class name, with the base Selectable
 * registered in its own right beside the controls.
 */
#include "engine/RegisterTypes.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

void RegisterUiTypes(ComponentRegistry& registry) {
    registry.Add<Image>("Image");
    registry.Add<Text>("Text");
    // PartsOf in the layout code keeps one RectTransform pointer per object, so with two of them
    // the later would win.
    registry.Add<RectTransform>("RectTransform", PerObject::One);
    registry.Add<Canvas>("Canvas");
    registry.Add<CanvasGroup>("CanvasGroup");
    registry.Add<Selectable>("Selectable");
    registry.Add<Button>("Button");
    registry.Add<Toggle>("Toggle");
    registry.Add<ToggleGroup>("ToggleGroup");
    registry.Add<Slider>("Slider");
    registry.Add<Dropdown>("Dropdown");
    registry.Add<DropdownItem>("DropdownItem");
}

} // namespace engine::ui
