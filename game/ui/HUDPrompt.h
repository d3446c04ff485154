#pragma once
// A prompt on a HUD control: a cap with the key or gamepad button that does the control's action,
// as the input mapping binds it, for the device the player uses now. Touch shows no cap: the
// control's picture is its own prompt. Switching devices switches the cap the next frame.
#include <string>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "game/core/BaseBehaviour.h"

namespace game {

class HUDPrompt final : public BaseBehaviour {
public:
    const std::string& Action() const { return m_Action; }
    engine::input::Device ShownDevice() const { return m_Device; }
    const std::string& Label() const { return m_Label; }

    void Awake() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void Refresh(engine::input::Device device);

    std::string m_Action; // the input mapping's button name ("Interact")
    engine::Ref<engine::ui::Image> m_Cap;
    engine::Ref<engine::ui::Text> m_Text;
    engine::input::ButtonId m_Button;
    engine::input::Device m_Device = engine::input::Device::None;
    int m_ConfigVersion = -1;
    float m_CapHeight = 0;
    std::string m_Label;
};

} // namespace game
