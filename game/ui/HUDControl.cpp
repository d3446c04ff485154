/*
 * Supplies the hint label, the lookups and the click handling that the display's controls build
 * on. A click travels from the button's onClick to OnClick and on to the virtual OnButtonClicked,
 * which subclasses override. ShowHint picks a text on the label and wakes it only when a gamepad
 * is in use. A subclass that overrides OnInitialize has to call the base version, or the hint and
 * the button stay unset.
 */
#include "game/ui/HUDControl.h"

#include "engine/world/World.h"
#include "game/core/Extensions.h"
#include "game/core/text/LocalizationManager.h"
#include "game/round/GameplayDirector.h"
#include "game/ui/Frontend.h"

namespace game {

void HUDHintControl::OnInitialize() {
    m_Icon = GetComponentInChildren<engine::ui::Image>(true);
    // By name: the icon may be a prompt with a text of its own.
    m_Text = ComponentLookupExtensions::FindNamedInChildren<engine::ui::Text>(this, "HintText", true);
    if (!m_Text) m_Text = GetComponentInChildren<engine::ui::Text>(true);
    const LocalizationManager& texts = LocalizationManager::Of(world());
    // Both texts are stored once here, and later switches between them reuse these copies without
    // asking the localization again.
    m_PositiveText = texts.GetText(m_PositiveTextID);
    m_NegativeText = texts.GetText(m_NegativeTextID);
    SetActive(false);
}

void HUDHintControl::OnHide() {
    SetActive(false);
}

void HUDHintControl::Select(const std::string& text, int id) {
    if (engine::ui::Text* t = m_Text.Get(); t && t->text != text) t->text = text;
    // The id is recorded even when there is no text element, so the visibility queries follow the
    // last choice and not what is drawn.
    m_SelectedTextID = id;
}

void HUDHintControl::Reflect(engine::Fields& f) {
    GUIBehaviour::Reflect(f);
    f.Field("m_PositiveTextID", m_PositiveTextID);
    f.Field("m_NegativeTextID", m_NegativeTextID);
}

void HUDHintControl::State(engine::Fields& f) {
    GUIBehaviour::State(f);
    f.Field("SelectedTextID", m_SelectedTextID);
}

EControllerType HUDControl::ControllerType() const {
    // Without a frontend the type is Unknown, so IsGamepad is false and ShowHint does nothing.
    return GetFrontend() ? GetFrontend()->ControllerType() : EControllerType::Unknown;
}

void HUDControl::OnInitialize() {
    m_Hint = GetComponentInChildren<HUDHintControl>(true);
}

void HUDControl::ShowHint(bool isPositive) {
    HUDHintControl* hint = m_Hint.Get();
    if (!IsGamepad() || !hint) return;
    if (isPositive)
        hint->ShowPositiveText();
    else
        hint->ShowNegativeText();
    // OnShow runs only when the label was not active. Repeated calls, such as those from the
    // crouch control's update, just swap the text.
    if (!hint->isActiveAndEnabled()) {
        hint->SetActive(true);
        hint->OnShow();
    }
}

void HUDControl::HideHint() {
    if (HUDHintControl* hint = m_Hint.Get()) hint->HideLabel();
}

bool HUDControl::IsInputButtonDown(engine::input::ButtonId id) const {
    return world().time().timeScale > 0 && world().input().GetButtonDown(id);
}

bool HUDControl::IsInputButtonUp(engine::input::ButtonId id) const {
    return world().time().timeScale > 0 && world().input().GetButtonUp(id);
}

engine::input::ButtonId HUDControl::InputButton(std::string_view name) const {
    return world().input().FindButton(name);
}

GameplayDirector* HUDControl::Director() const {
    return GetFrontend() ? GetFrontend()->GetGameplayDirector() : nullptr;
}

Player* HUDControl::DirectorPlayer() const {
    // A missing frontend, director or player gives null, so callers must check the result.
    GameplayDirector* d = Director();
    return d ? d->GetPlayer() : nullptr;
}

void HUDButtonControl::OnInitialize() {
    HUDControl::OnInitialize();
    m_Button = GetComponentInChildren<engine::ui::Button>(true);
    if (engine::ui::Button* b = m_Button.Get()) b->onClick.Add<&HUDButtonControl::OnClick>(this);
}

void HUDButtonControl::OnClick() {
    OnButtonClicked();
}

void HUDButtonControl::OnShow() {
    // Only ever hides the button. Without a gamepad its state is left as it was, so a button
    // hidden earlier has to be shown by other means.
    if (IsGamepad()) SetButtonActive(false);
}

void HUDButtonControl::OnDeinitialize() {
    // Empties the whole onClick list, so handlers that others added to this button go as well.
    if (engine::ui::Button* b = m_Button.Get()) b->onClick.Clear();
}

void HUDButtonControl::SetButtonActive(bool isActive) {
    if (engine::ui::Button* b = m_Button.Get()) b->gameObject().SetActive(isActive);
}

} // namespace game
