/*
 * Fires a button's listeners and then its data calls, checking interactability once, beforehand.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
    onClickCalls.Invoke();
}

void Button::Reflect(Fields& f) {
    Selectable::Reflect(f);
    f.Field("onClick", onClickCalls.calls);
}

} // namespace engine::ui
