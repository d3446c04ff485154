#pragma once
// The hints panel: the hints the level data gives, and the controls of the device in use, read
// from the input mapping (content/Project/input.json) when the panel opens.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "game/ui/View.h"

namespace engine::input {
class Input;
}

namespace game {

class LocalizationManager;

enum class ControlsDevice { KeyboardAndMouse, Gamepad, Touch };

// One line per action, "what: how", in the user's language; keys and buttons as the mapping binds
// them, the on-screen controls on touch.
std::string ControlsText(const engine::input::Input& input, const LocalizationManager& texts,
                         ControlsDevice device);

class HintsView final : public View {
public:
    ControlsDevice Device() const;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize() override;
    void OnOpen() override;

private:
    engine::Ref<engine::ui::Text> m_Controls;
};

} // namespace game
