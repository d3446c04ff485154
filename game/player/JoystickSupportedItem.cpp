/*
 * Applies its device flags in turn when the object starts, so the last one set decides whether it
 * is active; with no flag set, its state is left alone.
 */
#include "game/player/JoystickSupportedItem.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/Fields.h"

namespace game {

void JoystickSupportedItem::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("IsGamepadControl", m_IsGamepadControl);
    f.Field("IsKeyboardMouseControl", m_IsKeyboardMouseControl);
    f.Field("IsTouchControl", m_IsTouchControl);
}

void JoystickSupportedItem::OnStart() {
    if (m_IsGamepadControl) SetActive(false);
    if (m_IsKeyboardMouseControl) SetActive(false);
    if (m_IsTouchControl) SetActive(true);
}

} // namespace game
