/*
 * Keeps a HUD cap's picture, caption and width in step with the input device and the button
 * mapping. Awake finds the image and text and records the cap's height. OnUpdate then compares the
 * current device and mapping version with those last shown, and calls Refresh only when one
 * differs. Refresh takes its caption from PromptLabel, and an empty caption hides both image and
 * text.
 */
#include "game/ui/HUDPrompt.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/data/Fields.h"
#include "engine/ui/Layout.h"
#include "game/ui/Prompts.h"

namespace game {

namespace {
constexpr const char* kKeyCap = "prompt_key";
constexpr const char* kPadCap = "prompt_pad";
} // namespace

void HUDPrompt::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("Action", m_Action);
}

void HUDPrompt::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("Device", m_Device);
    f.Field("Label", m_Label);
}

void HUDPrompt::Awake() {
    m_Cap = GetComponent<engine::ui::Image>();
    m_Text = GetComponentInChildren<engine::ui::Text>(true);
    if (!m_Cap || !m_Text)
        engine::log::Warning(world(), "HUDPrompt on '" + gameObject().GetPath() +
                                          "' needs an Image and a Text below it to show its key on");
    // The laid-out height is the base for each later width; without a RectTransform it stays 0 and
    // Refresh leaves the width alone.
    if (const auto* rect = GetComponent<engine::ui::RectTransform>()) m_CapHeight = rect->sizeDelta.y;
    m_Label.reserve(8);
}

void HUDPrompt::OnUpdate() {
    const engine::input::Input& in = world().input();
    const engine::input::Device device = PromptDevice(world());
    if (device == m_Device && in.configVersion() == m_ConfigVersion) return;
    if (in.configVersion() != m_ConfigVersion) {
        m_ConfigVersion = in.configVersion();
        // The id is looked up before Refresh, which labels whatever m_Button holds.
        m_Button = in.FindButton(m_Action);
        if (!m_Button && !m_Action.empty())
            engine::log::Warning(world(), "HUDPrompt on '" + gameObject().GetPath() + "': the input mapping has no button \"" +
                                              m_Action + "\"");
    }
    Refresh(device);
}

void HUDPrompt::Refresh(engine::input::Device device) {
    m_Device = device;
    m_Label.assign(PromptLabel(world().input(), m_Button, device));
    const bool shown = !m_Label.empty();
    engine::ui::Image* cap = m_Cap.Get();
    engine::ui::Text* text = m_Text.Get();
    if (cap) {
        cap->SetEnabled(shown);
        cap->sprite = device == engine::input::Device::Gamepad ? kPadCap : kKeyCap;
    }
    if (text) {
        text->SetEnabled(shown);
        text->text = m_Label;
    }
    // Names longer than two letters ("Esc", "Start") widen the cap; the label spans the cap.
    if (auto* rect = GetComponent<engine::ui::RectTransform>(); rect && m_CapHeight > 0) {
        // The first two characters are free and each further one adds 0.3 of the height: at height
        // 40, "E" gives 40 and "Start" gives 40 + 3 * 12 = 76. The max keeps the unsigned
        // subtraction from wrapping on shorter labels.
        const float extra = float(std::max<size_t>(m_Label.size(), 2) - 2) * m_CapHeight * 0.3f;
        rect->sizeDelta.x = m_CapHeight + extra;
    }
}

} // namespace game
