/*
 * Reads three device flags from level data and applies them once at start; with none set the
 * object keeps its active state.
 */
#include "game/player/JoystickSuportedItem.h"

#include "engine/data/ComponentRegistry.h"

void JoystickSuportedItem::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("IsGamepadControl", m_IsGamepadControl);
    f.Field("IsKeyboardMouseControl", m_IsKeyboardMouseControl);
    f.Field("IsTouchControl", m_IsTouchControl);
}

void JoystickSuportedItem::OnStart() {
    if (m_IsGamepadControl) SetActive(false);
    if (m_IsKeyboardMouseControl) SetActive(false);
    if (m_IsTouchControl) SetActive(true);
}
