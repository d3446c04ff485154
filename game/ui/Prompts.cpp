/*
 * Decides which input device a prompt should be worded for, then picks the text for an action on
 * that device. PromptDevice settles the device first, and its result is meant as the last argument
 * of PromptLabel, which reads the action's bindings.
 */
#include "game/ui/Prompts.h"

#include "engine/platform/Platform.h"
#include "engine/world/World.h"

namespace game {

using engine::input::Device;

Device PromptDevice(Device lastUsed, std::string_view askedController, bool headless) {
    if (lastUsed != Device::None) return lastUsed;
    if (askedController == "gamepad") return Device::Gamepad;
    // The gamepad request is tested before headless, so a run without a window that asked for a
    // gamepad still gets gamepad prompts.
    if (askedController == "touch" || headless) return Device::Touch;
    return Device::KeyboardMouse;
}

Device PromptDevice(engine::World& world) {
    return PromptDevice(world.input().lastDevice(), world.platform().controller(), world.headless());
}

std::string_view PromptLabel(const engine::input::Input& input, engine::input::ButtonId action, Device device) {
    switch (device) {
    case Device::KeyboardMouse:
        if (auto keys = input.ButtonKeys(action); !keys.empty()) return engine::input::PromptName(keys.front());
        if (auto mouse = input.ButtonMouse(action); !mouse.empty()) return engine::input::PromptName(mouse.front());
        return {};
    case Device::Gamepad:
        if (auto pad = input.ButtonGamepad(action); !pad.empty()) return engine::input::PromptName(pad.front());
        return {};
    default:
        return {};
    }
}

} // namespace game
