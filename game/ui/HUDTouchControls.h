#pragma once
// The touch package's stick and look pad as a player sees them: the stick's base where the thumb
// went down (at its resting place until then) with the knob pushed as far as the stick reads,
// and the look pad's mark on the right half, brighter while a finger drags there. Drawn only
// while the device in use is a touch screen and the control is switched on and visible.
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/touch/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "game/ui/GUIBehaviour.h"

namespace game {

class HUDTouchControls final : public GUIBehaviour {
public:
    bool IsStickDrawn() const;
    bool IsPadDrawn() const;

    void OnInitialize() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void PlaceStick(bool shown);
    void ShowPad(bool shown);

    engine::Ref<engine::touch::Joystick> m_Stick;
    engine::Ref<engine::touch::TouchPad> m_Pad;
    engine::Ref<engine::ui::Image> m_Base, m_Knob, m_PadMark;
    // The base's resting place, kept from the layout.
    engine::Vec2 m_RestAnchor{0, 0}, m_RestPosition{0, 0}, m_RestSize{0, 0};
    float m_PadAlpha = 1;
    bool m_StickHeld = false;
};

} // namespace game
