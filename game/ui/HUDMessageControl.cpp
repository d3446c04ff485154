/*
 * Shows a timed line of text and, in a second control, the crosshair marks. Both Show overloads
 * end in Display, which sets the end time and the moment the fade-out begins, and OnUpdate then
 * fades and hides the line when those times come. A new message replaces the running one, as there
 * is no queue.
 */
#include "game/ui/HUDMessageControl.h"

#include "game/core/settings/GameSettings.h"
#include "game/core/text/LocalizationManager.h"
#include "game/ui/UiElements.h"

namespace game {

void HUDMessageControl::OnInitialize() {
    m_Text = GetComponentInChildren<engine::ui::Text>(false);
    // A missing text is only logged. The timing still runs, and later code checks for null before
    // drawing.
    if (!m_Text)
        engine::log::Warning(world(), "HUDMessageControl '" + gameObject().GetName() +
                                          "': no active UI text beneath it");
    SetActive(false);
}

void HUDMessageControl::Show(const MessageSettings* message) {
    GUIBehaviour::Show();
    // The control has already been shown by now, so a null message still wakes it but leaves the
    // earlier text and times as they were.
    if (!message) return;
    Display(LocalizationManager::Of(world()).GetText(message->TextID), message->Delay);
}

void HUDMessageControl::Show(const std::string& text, float duration) {
    GUIBehaviour::Show();
    if (text.empty()) return;
    Display(text, duration);
}

void HUDMessageControl::Display(const std::string& text, float duration) {
    engine::ui::Text* t = m_Text.Get();
    m_isFadingOut = false;
    if (t) {
        // Drops to transparent at once, so the fade-in below also starts from nothing when a
        // message was already showing.
        t->CrossFadeAlpha(0.f, 0.f, false);
        t->gameObject().SetActive(true);
    }
    m_DisplayTime = SceneTime() + duration;
    // With a fade of 0.5, a 3-second message shown at 10 begins fading at 12.5 and hides at 13.
    // One of 0.3 seconds gets a fade start of 9.8, already past, so it starts fading out on the
    // next update.
    m_FadeOutTime = m_DisplayTime - m_TextFadeTime;
    if (t) {
        if (t->text != text) t->text = text;
        t->CrossFadeAlpha(1.f, m_TextFadeTime, false);
    }
}

const std::string& HUDMessageControl::ShownText() const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string kNone;
    const engine::ui::Text* t = m_Text.Get();
    return t ? t->text : kNone;
}

void HUDMessageControl::OnUpdate() {
    if (m_DisplayTime <= 0) return;
    const double now = SceneTime();
    // The flag lets the fade start once; without it each update would start the fade again.
    if (!m_isFadingOut && m_FadeOutTime < now) {
        if (engine::ui::Text* t = m_Text.Get()) t->CrossFadeAlpha(0.f, m_TextFadeTime, false);
        m_isFadingOut = true;
    }
    if (now >= m_DisplayTime) {
        // Zero marks the control as idle, so later updates return at the top until the next
        // Display.
        m_DisplayTime = 0;
        Hide();
    }
}

void HUDMessageControl::Reflect(engine::Fields& f) {
    GUIBehaviour::Reflect(f);
    f.Field("m_TextFadeTime", m_TextFadeTime);
}

void HUDMessageControl::State(engine::Fields& f) {
    GUIBehaviour::State(f);
    float display = static_cast<float>(m_DisplayTime);
    f.Field("m_DisplayTime", display);
    f.Field("m_isFadingOut", m_isFadingOut);
    std::string text = ShownText();
    f.Field("Text", text);
}

void HUDCrosshairControl::OnInitialize() {
    m_Basic = FindElement<engine::ui::Image>(*this, "HUDCrosshairControl", "ImageBasic");
    m_Interaction = FindElement<engine::ui::Image>(*this, "HUDCrosshairControl", "ImageInteraction");
    if (engine::ui::Image* i = m_Basic.Get()) i->gameObject().SetActive(true);
    if (engine::ui::Image* i = m_Interaction.Get()) i->gameObject().SetActive(false);
}

void HUDCrosshairControl::ShowMark(engine::ui::Image* image, bool show) {
    // Asking for either mark wakes the whole control first, even when show is false.
    if (!isActiveAndEnabled()) GUIBehaviour::Show();
    if (image) image->gameObject().SetActive(show);
}

void HUDCrosshairControl::ShowBasic(bool show) {
    ShowMark(m_Basic.Get(), show);
}

void HUDCrosshairControl::ShowInteraction(bool show) {
    ShowMark(m_Interaction.Get(), show);
}

bool HUDCrosshairControl::IsInteractionShown() const {
    const engine::ui::Image* i = m_Interaction.Get();
    // Also false when the mark itself is on but one of its parents is switched off.
    return i && i->gameObject().activeInHierarchy();
}

} // namespace game
