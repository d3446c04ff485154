/*
 * Runs three forms of the pause menu on one shared base. Opening pauses the round and fills the
 * controls from the director and the user settings; closing resumes it and sends the control
 * values to the director, while music changes are sent as they happen. Look sensitivity is shown
 * as a fraction of a maximum and multiplied back on closing. The forms differ in the element names
 * they look up, in how they treat focus and cursor, and in whether they offer the look assistant's
 * sliders.
 */
#include "game/ui/PauseViews.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/player/Player.h"
#include "game/flow/GameScene.h"
#include "game/round/GameplayDirector.h"
#include "game/ui/Frontend.h"
#include "game/ui/UiElements.h"

namespace game {

namespace {
constexpr float kMinLookFraction = 0.01f;

// Turns a sensitivity into a slider fraction for each axis. A zero maximum gives 0 instead of a
// division by zero: (3, 2) over (6, 0) becomes (0.5, 0).
engine::Vec2 Divide(const engine::Vec2& a, const engine::Vec2& b) {
    return {b.x != 0 ? a.x / b.x : 0.f, b.y != 0 ? a.y / b.y : 0.f};
}

// Silent on purpose: a notified change of the music slider would run OnMusicChanged and send the
// value straight back to the director.
void SetSlider(engine::ui::Slider* s, float value) {
    if (s) s->SetValueWithoutNotify(value);
}

// The mark is the control's own image in the levels, which draws it and takes its taps: the
// image stays, and only the tint that marks the focus goes.
void HideFocusMark(engine::ui::Selectable* s) {
    if (!s) return;
    // Overwrites the colour on the control itself and keeps no copy, so a later need for the focus
    // tint would have to supply it again.
    s->highlightedColor = s->normalColor;
    s->UpdateState(true);
}
} // namespace

// Each form calls this once from OnInitialize with its own names for the look sliders. Without the
// assistant, the reset button and the boost sliders stay unset, and the later code skips them by
// testing for null.
void BasePauseView::FindElements(const char* horizontal, const char* vertical, bool withAssistant) {
    const std::string_view name = ViewName();
    m_HorizontalLookSensitivity = FindElement<engine::ui::Slider>(*this, name, horizontal);
    m_VerticalLookSensitivity = FindElement<engine::ui::Slider>(*this, name, vertical);
    m_MusicVolume = FindElement<engine::ui::Slider>(*this, name, "MusicVolumeSlider");
    m_ButtonExitToMenu = FindElement<engine::ui::Button>(*this, name, "ButtonMainMenu");
    m_ButtonResume = FindElement<engine::ui::Button>(*this, name, "ButtonResume");
    if (withAssistant) {
        m_ButtonResetToDefault = FindElement<engine::ui::Button>(*this, name, "ButtonResetToDefault");
        // Optional on a desktop: only used when present.
        m_SensitivityBoost = ComponentLookupExtensions::FindNamedInChildren<engine::ui::Slider>(
            this, "SensitivityBoost", true);
        m_SensitivityBoostAfter = ComponentLookupExtensions::FindNamedInChildren<engine::ui::Slider>(
            this, "SensitivityBoostAfter", true);
    }
    m_Extras.Find(*this);
    // ShowValues divides by this maximum and OnClose multiplies by it. Both must use the same one,
    // or opening and closing the menu would change the sensitivity.
    m_MaxLookSensitivity = SettingsManager::Of(world()).GameSettings().Player.TouchpadLookSensitivity.Max;
    m_CancelButton = world().input().FindButton("Cancel");
    m_PauseButton = world().input().FindButton("PauseMenu");

    // The listeners carry a pointer to this view, so each one added here needs its matching Remove
    // in OnDeinitialize. The look sliders and the extras get none, as they are read when the view
    // closes.
    if (auto* s = m_MusicVolume.Get()) s->onValueChanged.Add<&BasePauseView::OnMusicChanged>(this);
    if (auto* b = m_ButtonResume.Get()) b->onClick.Add<&BasePauseView::OnResumeClicked>(this);
    if (auto* b = m_ButtonExitToMenu.Get()) b->onClick.Add<&BasePauseView::OnExitClicked>(this);
    if (auto* b = m_ButtonResetToDefault.Get()) b->onClick.Add<&BasePauseView::OnResetClicked>(this);
}

// Takes off the listeners with the same member and owner they were added with, so that a control
// that outlives the view cannot call into it.
void BasePauseView::OnDeinitialize() {
    if (auto* s = m_MusicVolume.Get()) s->onValueChanged.Remove<&BasePauseView::OnMusicChanged>(this);
    if (auto* b = m_ButtonResume.Get()) b->onClick.Remove<&BasePauseView::OnResumeClicked>(this);
    if (auto* b = m_ButtonExitToMenu.Get()) b->onClick.Remove<&BasePauseView::OnExitClicked>(this);
    if (auto* b = m_ButtonResetToDefault.Get()) b->onClick.Remove<&BasePauseView::OnResetClicked>(this);
}

// Null without a frontend and also while the frontend has no director, so callers test the result
// each time.
GameplayDirector* BasePauseView::Director() const {
    return GetFrontend() ? GetFrontend()->GetGameplayDirector() : nullptr;
}

bool BasePauseView::IsGamepad() const {
    return GetFrontend() && GetFrontend()->ControllerType() == EControllerType::Gamepad;
}

void BasePauseView::OnOpen() {
    // Without a director the menu still opens and fills from the user settings; just the pause and
    // the music value are left out.
    if (GameplayDirector* d = Director()) d->Pause(true);
    ShowValues();
}

void BasePauseView::ShowValues() {
    if (GameplayDirector* d = Director()) SetSlider(m_MusicVolume.Get(), d->MusicVolume());
    const engine::Vec2 look = Divide(UserSettings::GetLookSensitivity(world()), m_MaxLookSensitivity);
    SetSlider(m_HorizontalLookSensitivity.Get(), look.x);
    SetSlider(m_VerticalLookSensitivity.Get(), look.y);
    const GameplayDirector* d = Director();
    const Player* player = d ? d->GetPlayer() : nullptr;
    // The level's field of view stands in while none is stored. With no player to ask, the slider
    // starts from the default of 60.
    m_Extras.Show(world(), player ? player->LevelFieldOfView() : OptionExtras::kDefaultFieldOfView);
}

// The range is set before the value, so the slider does not receive a number meant for another
// range. Only the x part is shown, as each slider holds a single number.
void BasePauseView::ShowAssistantValues() {
    const GameplayDirector* d = Director();
    if (!d || !d->GameSettings()) return;
    const auto& assistant = d->GameSettings()->Player.GamepadSettings.HorizontalLookAssistant;
    if (auto* s = m_SensitivityBoost.Get(); UsesAssistant(s)) {
        s->SetRange(assistant.SpeedBoostRange.Min, assistant.SpeedBoostRange.Max);
        s->SetValueWithoutNotify(UserSettings::GetSensitivityBoost(world()).x);
    }
    if (auto* s = m_SensitivityBoostAfter.Get(); UsesAssistant(s)) {
        s->SetRange(assistant.SpeedBoostAfterRange.Min, assistant.SpeedBoostAfterRange.Max);
        s->SetValueWithoutNotify(UserSettings::GetSensitivityBoostAfter(world()).x);
    }
}

void BasePauseView::StoreAssistantValues() {
    GameplayDirector* d = Director();
    const auto* boost = m_SensitivityBoost.Get();
    const auto* after = m_SensitivityBoostAfter.Get();
    // Both sliders must be in use and the controller must be a gamepad. If one slider is absent or
    // switched off, neither value is stored.
    if (!d || !UsesAssistant(boost) || !UsesAssistant(after) ||
        d->ControllerType() != EControllerType::Gamepad)
        return;
    // The y part is read back and passed on unchanged: with (1.5, 2) stored and the slider at 3,
    // the director gets (3, 2).
    d->SetSensitivityBoost({boost->value, UserSettings::GetSensitivityBoost(world()).y});
    d->SetSensitivityBoostAfter({after->value, UserSettings::GetSensitivityBoostAfter(world()).y});
}

void BasePauseView::OnClose() {
    // A slider at its left end still leaves some sensitivity.
    const float h = m_HorizontalLookSensitivity ? m_HorizontalLookSensitivity->value : 1.f;
    const float v = m_VerticalLookSensitivity ? m_VerticalLookSensitivity->value : 1.f;
    // With a maximum of 4, a slider at 0.5 gives 2, and one at 0 is raised to 0.01 and gives 0.04.
    const engine::Vec2 look{std::clamp(h, kMinLookFraction, 1.f) * m_MaxLookSensitivity.x,
                            std::clamp(v, kMinLookFraction, 1.f) * m_MaxLookSensitivity.y};
    GameplayDirector* d = Director();
    if (!d) return;
    d->Pause(false);
    d->SetLookSensitivity(look);
    // Sends only the extras that changed since they were last shown, unlike the look sensitivity,
    // which is sent on every close.
    m_Extras.Apply(*d);
    if (auto* s = m_MusicVolume.Get()) d->SetMusicVolume(s->value);
}

void BasePauseView::State(engine::Fields& f) {
    View::State(f);
    m_Extras.State(f);
}

void BasePauseView::FocusMusic() {
    if (!IsGamepad()) return;
    if (auto* s = m_MusicVolume.Get()) world().ui().SetSelected(&s->gameObject());
}

// Meant to run each frame. While something is selected it notes the object's id; when the
// selection is lost it selects that object again. An id is kept because a pointer could outlive
// the object, and if the id no longer leads to a game object, the focus stays empty.
void BasePauseView::KeepFocus() {
    engine::ui::UiSystem& ui = world().ui();
    if (engine::GameObject* selected = ui.selected()) {
        m_LastSelectedGO = selected->GetId();
        return;
    }
    if (auto* last = dynamic_cast<engine::GameObject*>(engine::Object::Resolve(m_LastSelectedGO)))
        ui.SetSelected(last);
}

void BasePauseView::OnMusicChanged(float value) {
    if (GameplayDirector* d = Director()) d->SetMusicVolume(value);
}

void BasePauseView::OnResumeClicked() {
    Close();
}

// The view is not closed first: look changes of this pause are dropped, the music stays.
void BasePauseView::OnExitClicked() {
    GameplayDirector* d = Director();
    if (!d) return;
    // The round has to be resumed here, since OnClose, which does it otherwise, is not run on this
    // path.
    d->Pause(false);
    if (GameScene* scene = d->Scene()) scene->FinishGame(false, true);
}

void BasePauseView::OnResetClicked() {
    if (GameplayDirector* d = Director()) d->ResetOptionsToDefault();
    // Must follow the reset, so that the controls show the new values. It also renews the baseline
    // of the extras, so closing afterwards does not take the reset values for changes by the user.
    ShowValues();
    OnResetToDefault();
}

void PauseView::OnInitialize() {
    FindElements("HorizontalLookSensitivitySlider", "VerticalLookSensitivitySlider", false);
}

void PauseView::OnOpen() {
    BasePauseView::OnOpen();
    // A gamepad needs a starting point for moving between controls, so it gets the focus and keeps
    // the tint.
    if (IsGamepad()) {
        FocusMusic();
        return;
    }
    // Touch shows no focus: the tinted marks of the five controls go.
    HideFocusMark(m_HorizontalLookSensitivity.Get());
    HideFocusMark(m_VerticalLookSensitivity.Get());
    HideFocusMark(m_MusicVolume.Get());
    HideFocusMark(m_ButtonExitToMenu.Get());
    HideFocusMark(m_ButtonResume.Get());
}

void PauseView::OnUpdate() {
    // Acts when the button is released. Returning at once keeps a closed view from taking the
    // focus back through KeepFocus.
    if (world().input().GetButtonUp(m_CancelButton)) {
        Close();
        return;
    }
    if (IsGamepad()) KeepFocus();
}

void StandalonePauseView::OnInitialize() {
    FindElements("HorizontalLookSensitivity", "VerticalLookSensitivity", true);
}

// Sliders that the layout switched off are left alone.
bool StandalonePauseView::UsesAssistant(const engine::ui::Slider* s) const {
    return s && s->gameObject().activeSelf();
}

void StandalonePauseView::OnOpen() {
    BasePauseView::OnOpen();
    ShowAssistantValues();
    // Starts the wait afresh on each opening. Since the pause button also closes this menu, the
    // press that opened it could otherwise close it straight away.
    m_InputLockTime = INPUT_LOCK_TIME;
    world().input().SetCursorLocked(false);
    world().input().SetCursorVisible(true);
}

void StandalonePauseView::OnResetToDefault() {
    ShowAssistantValues();
}

// Counts the wait down as well as testing it, so it should be called once a frame. With 0.02 left
// and frames of 0.016, the first call leaves 0.004 and returns true, the next falls below zero and
// returns false. Unscaled time is used so that the wait does not depend on the game's time scale
// while paused.
bool StandalonePauseView::IsInputLocked() {
    if (m_InputLockTime > 0) {
        m_InputLockTime -= world().time().unscaledDeltaTime;
        return m_InputLockTime > 0;
    }
    return false;
}

void StandalonePauseView::OnUpdate() {
    // Set again every frame, ahead of the lock test, so the cursor stays usable even if other code
    // locks it while the menu is open.
    world().input().SetCursorLocked(false);
    world().input().SetCursorVisible(true);
    if (IsInputLocked()) return;
    // The key that opened the menu closes it again, as Cancel does.
    if (world().input().GetButtonDown(m_CancelButton) || world().input().GetButtonDown(m_PauseButton)) Close();
}

// The base resumes the round and sends the common values first. The cursor is locked and hidden
// again even when there is no director and nothing was sent.
void StandalonePauseView::OnClose() {
    BasePauseView::OnClose();
    StoreAssistantValues();
    world().input().SetCursorLocked(true);
    world().input().SetCursorVisible(false);
}

void StandalonePauseView::State(engine::Fields& f) {
    BasePauseView::State(f);
    f.Field("m_InputLockTime", m_InputLockTime);
}

void GamepadPauseView::OnInitialize() {
    FindElements("HorizontalLookSensitivity", "VerticalLookSensitivity", true);
}

// The base fills the common controls, then the assistant sliders get their ranges and values, and
// the focus is placed last.
void GamepadPauseView::OnOpen() {
    BasePauseView::OnOpen();
    ShowAssistantValues();
    FocusMusic();
}

void GamepadPauseView::OnResetToDefault() {
    ShowAssistantValues();
    // The click left the focus on the reset button, so it goes back to the music slider, where it
    // was on opening.
    FocusMusic();
}

void GamepadPauseView::OnUpdate() {
    if (world().input().GetButtonUp(m_CancelButton)) {
        Close();
        return;
    }
    if (IsGamepad()) KeepFocus();
}

// The assistant values go out separately, because the base knows only the settings that all forms
// share on closing.
void GamepadPauseView::OnClose() {
    BasePauseView::OnClose();
    StoreAssistantValues();
}

} // namespace game
