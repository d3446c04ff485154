#pragma once
// Marks an object as belonging to one device family (a hint, an on-screen button) and, when it
// starts, shows or hides it for the devices in use. No gamepad or keyboard set-up is ever
// detected, so only touch objects stay; the touch flag wins over the others.
#include "game/core/BaseBehaviour.h"

namespace game {

class JoystickSupportedItem : public BaseBehaviour {
public:
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    bool m_IsGamepadControl = false;
    bool m_IsKeyboardMouseControl = false;
    bool m_IsTouchControl = false;
};

} // namespace game
