#include "engine/ui/Button.h"

namespace engine::ui {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

} // namespace engine::ui
