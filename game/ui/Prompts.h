#pragma once
// What a prompt beside a HUD control says: the key, mouse button or gamepad button that does
// the control's action, read from the input mapping for the device the player uses.
#include <string_view>

#include "engine/input/Input.h"

namespace engine {
class World;
}

namespace game {

// The device prompts are shown for: the one that last gave input, else the one the program was
// started for (a gamepad when asked, touch when asked or without a window, else keyboard and
// mouse).
engine::input::Device PromptDevice(engine::input::Device lastUsed, std::string_view askedController, bool headless);
engine::input::Device PromptDevice(engine::World& world);

// The first key the action lists (else its first mouse button) on keyboard and mouse, its first
// gamepad button on a gamepad; empty on touch, where the control's own picture is the prompt,
// and for an action bound to nothing on that device.
std::string_view PromptLabel(const engine::input::Input& input, engine::input::ButtonId action,
                             engine::input::Device device);

} // namespace game
