/*
 * Runs the gamepad menus from the main menu through mode and difficulty to the start of the game.
 * Each view's OnUpdate calls the base first, which counts down the input delay, handles Cancel and
 * keeps a control selected, and then reads its own buttons. Cancel can close the view inside that
 * base call, so the views test IsOpened before they go on. Choices go to the user settings as they
 * are made, and moves between views use Frontend::Show, which closes the open view before showing
 * the next.
 */
#include "game/ui/GamepadViews.h"

#include <algorithm>

#include "engine/world/World.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "game/core/settings/SettingsManager.h"
#include "game/core/settings/UserSettings.h"
#include "game/core/text/LocalizationManager.h"
#include "game/ui/Frontend.h"
#include "game/ui/GameOptionsView.h"
#include "game/ui/GamepadStartScreen.h"
#include "game/ui/UiElements.h"

namespace game {

namespace {
constexpr float kDpadDeadZone = 0.1f;

engine::GameObject* ObjectOf(engine::ObjectId id) {
    // The cast gives null both for an id that resolves to nothing and for an object of another
    // kind.
    return dynamic_cast<engine::GameObject*>(engine::Object::Resolve(id));
}
} // namespace

// --- the base: focus and the input delay ---

void GamepadBaseView::OnInitialize() {
    m_Submit = world().input().FindButton("Submit");
    m_Cancel = world().input().FindButton("Cancel");
}

bool GamepadBaseView::Pressed(engine::input::ButtonId id) const {
    return world().input().GetButtonDown(id);
}

void GamepadBaseView::PlayClickSound() {
    AudioPlayOneShot(ClickSound);
}

void GamepadBaseView::Next(bool silent) {
    if (!silent) PlayClickSound();
    OnNext();
}

void GamepadBaseView::Focus(engine::ui::Selectable* control) {
    // A missing control leaves the present selection and both remembered ones alone.
    if (!control) return;
    world().ui().SetSelected(&control->gameObject());
    LastSelected = control;
    // LastSelected serves the next opening of the view, while this id serves OnUpdate when the
    // selection is lost in between.
    m_LastSelectedGO = control->gameObject().GetId();
}

void GamepadBaseView::OnOpen() {
    SetEnableControlTimer();
    // The control used last wins over the default one, so coming back to a view finds the focus
    // where it was.
    if (engine::ui::Selectable* s = LastSelected ? LastSelected.Get() : DefaultControl.Get()) Focus(s);
}

void GamepadBaseView::OnUpdate() {
    // Stops at exactly 0: with 0.01 s left and a frame of 0.016 s the timer becomes 0, not -0.006.
    if (m_EnableControlsTimer > 0) m_EnableControlsTimer = std::max(0.f, m_EnableControlsTimer - DeltaTime());
    if (IsControlEnabled() && Pressed(m_Cancel)) {
        OnBack();
        // OnBack may have shown another view, and restoring the focus below would then pull it
        // back to this closed one.
        if (!IsOpened()) return;
    }
    engine::ui::UiSystem& ui = world().ui();
    if (engine::GameObject* selected = ui.selected()) {
        m_LastSelectedGO = selected->GetId();
    } else if (engine::GameObject* last = ObjectOf(m_LastSelectedGO)) {
        // Raised only around the call, so code that runs during the selection can tell a restored
        // focus from a move by the player.
        IsAutoFocus = true;
        ui.SetSelected(last);
        IsAutoFocus = false;
    }
}

void GamepadBaseView::Reflect(engine::Fields& f) {
    View::Reflect(f);
    f.Field("DefaultControl", DefaultControl);
    f.Field("ClickSound", ClickSound);
    f.Field("EnableControlsAfter", EnableControlsAfter);
}

void GamepadBaseView::State(engine::Fields& f) {
    View::State(f);
    f.Field("m_EnableControlsTimer", m_EnableControlsTimer);
}

// --- main menu ---

void GamepadMainMenuView::OnUpdate() {
    GamepadBaseView::OnUpdate();
    if (IsOpened() && IsControlEnabled() && Pressed(m_Submit)) {
        PlayClickSound();
        OnNext();
    }
}

void GamepadMainMenuView::OnNext() {
    // Next gets here without the test in OnUpdate, so the input delay is checked again.
    if (IsControlEnabled() && GetFrontend()) GetFrontend()->Show<GamepadModeSelectionView>();
}

// --- game mode ---

void GamepadModeSelectionView::CharacterData::Reflect(engine::Fields& f) {
    f.Field("CharacterAnimation", CharacterAnimation);
    f.Field("AttackAnim", AttackAnim);
    f.Field("Sound", Sound);
}

void GamepadModeSelectionView::OnInitialize() {
    GamepadBaseView::OnInitialize();
    m_ButtonNormal = FindElement<engine::ui::Button>(*this, ViewName(), "ButtonNormalMode");
    m_ButtonDark = FindElement<engine::ui::Button>(*this, ViewName(), "ButtonDarkMode");
    if (auto* b = m_ButtonNormal.Get()) b->onClick.Add<&GamepadModeSelectionView::OnNormalClicked>(this);
    if (auto* b = m_ButtonDark.Get()) b->onClick.Add<&GamepadModeSelectionView::OnDarkClicked>(this);
    m_NormalMode = world().input().FindButton("NormalMode");
    m_DarkMode = world().input().FindButton("DarkMode");
    m_DpadX = world().input().FindAxis("DpadX");
}

void GamepadModeSelectionView::OnDeinitialize() {
    if (auto* b = m_ButtonNormal.Get()) b->onClick.Clear();
    if (auto* b = m_ButtonDark.Get()) b->onClick.Clear();
}

void GamepadModeSelectionView::SetButtonsEnabled(bool enabled) {
    if (auto* b = m_ButtonNormal.Get()) b->SetInteractable(enabled);
    if (auto* b = m_ButtonDark.Get()) b->SetInteractable(enabled);
}

void GamepadModeSelectionView::OnOpened() {
    m_IsWaitingForNextView = false;
    // ChooseMode switched the buttons off for the last choice, so they must come back on each
    // opening.
    SetButtonsEnabled(true);
}

void GamepadModeSelectionView::OnClose() {
    m_IsWaitingForNextView = false;
}

void GamepadModeSelectionView::OnUpdate() {
    GamepadBaseView::OnUpdate();
    if (!IsOpened() || !IsControlEnabled() || m_IsWaitingForNextView) return;
    const float x = world().input().GetAxis(m_DpadX);
    // A tilt of 0.3 focuses the dark button and -0.3 the normal one, while 0.05 lies in the dead
    // zone and moves nothing.
    if (x > kDpadDeadZone) Focus(m_ButtonDark.Get());
    if (x < -kDpadDeadZone) Focus(m_ButtonNormal.Get());
    if (Pressed(m_NormalMode)) {
        Focus(m_ButtonNormal.Get());
        ChooseMode(EGameMode::Normal);
        // If both mode buttons go down in the same frame, normal mode wins.
        return;
    }
    if (Pressed(m_DarkMode)) {
        Focus(m_ButtonDark.Get());
        ChooseMode(EGameMode::Dark);
    }
}

void GamepadModeSelectionView::ChooseMode(EGameMode mode) {
    // Shuts out a second choice while the first one's animation runs; the flag falls again when
    // the view closes or opens.
    if (!IsControlEnabled() || m_IsWaitingForNextView) return;
    LastSelected = mode == EGameMode::Normal ? m_ButtonNormal.Get() : m_ButtonDark.Get();
    PlayClickSound();
    UserSettings::SetGameMode(world(), mode);
    StopRoutine(m_GoNextRoutine);
    // The routine waits at least a frame before it can reach OnNext, so the flag set below is up
    // by then.
    m_GoNextRoutine = StartRoutine(GoNextRoutine(mode));
    m_IsWaitingForNextView = true;
    SetButtonsEnabled(false);
}

engine::Routine GamepadModeSelectionView::GoNextRoutine(EGameMode mode) {
    // Refers to a member of the view, so it stays valid across the waits for as long as the view
    // lives.
    CharacterData& c = mode == EGameMode::Normal ? m_CharacterNormal : m_CharacterDark;
    engine::anim::Animator* animator = c.CharacterAnimation.Get();
    const int attack = animator ? animator->ParameterId("Attack") : -1;
    // Held at 0 for a frame, so that the attack value is a change even if a stopped routine left
    // the parameter set.
    if (animator) animator->SetInt(attack, 0);
    co_await engine::wait::NextFrame{};
    if (animator) animator->SetInt(attack, c.AttackAnim);
    AudioPlayOneShot(c.Sound);
    co_await engine::wait::Seconds{m_WaitForAnimation};
    if (animator) animator->SetInt(attack, 0);
    // Dropped before OnNext, so that a later ChooseMode does not try to stop a routine that has
    // already ended.
    m_GoNextRoutine = {};
    OnNext();
}

void GamepadModeSelectionView::OnNext() {
    if (GetFrontend()) GetFrontend()->Show<GamepadDifficultyView>();
}

void GamepadModeSelectionView::OnBack() {
    // No way back between the choice and the next view, as the pending routine is going to open
    // that view.
    if (m_IsWaitingForNextView) return;
    PlayClickSound();
    if (GetFrontend()) GetFrontend()->Show<GamepadMainMenuView>();
}

void GamepadModeSelectionView::Reflect(engine::Fields& f) {
    GamepadBaseView::Reflect(f);
    f.Field("m_WaitForAnimation", m_WaitForAnimation);
    f.Field("m_CharacterNormal", m_CharacterNormal);
    f.Field("m_CharacterDark", m_CharacterDark);
}

void GamepadModeSelectionView::State(engine::Fields& f) {
    GamepadBaseView::State(f);
    f.Field("m_IsWaitingForNextView", m_IsWaitingForNextView);
}

// --- difficulty ---

void GamepadDifficultyView::OnInitialize() {
    GamepadBaseView::OnInitialize();
    const std::string_view name = ViewName();
    m_Description = FindElement<engine::ui::Text>(*this, name, "TextDescription");
    m_TogglePractice = FindElement<engine::ui::Toggle>(*this, name, "TogglePractice");
    m_ToggleEasy = FindElement<engine::ui::Toggle>(*this, name, "ToggleEasy");
    m_ToggleNormal = FindElement<engine::ui::Toggle>(*this, name, "ToggleNormal");
    m_ToggleHard = FindElement<engine::ui::Toggle>(*this, name, "ToggleHard");
    m_ToggleExtraLocks = FindElement<engine::ui::Toggle>(*this, name, "ToggleExtraLocks");
    // Holds just the four difficulties. The extra-locks switch stays out, or OnOpen would turn it
    // off and moving the focus onto it would turn it on.
    m_Toggles[0] = m_ToggleEasy;
    m_Toggles[1] = m_ToggleNormal;
    m_Toggles[2] = m_ToggleHard;
    m_Toggles[3] = m_TogglePractice;
    // Points into the settings manager rather than copying, so the manager has to outlive its use
    // here.
    m_GameSettings = &SettingsManager::Of(world()).GameSettings();
    m_Hide = world().input().FindButton("Hide");
    // Set before any listener exists, so nothing plays or is stored.
    if (auto* t = m_ToggleExtraLocks.Get()) {
        t->SetIsOnWithoutNotify(UserSettings::GetExtraLocks(world()));
        t->onValueChanged.Add<&GamepadDifficultyView::OnExtraLocksChanged>(this);
    }
    if (auto* t = m_ToggleEasy.Get()) t->onValueChanged.Add<&GamepadDifficultyView::OnEasy>(this);
    if (auto* t = m_ToggleNormal.Get()) t->onValueChanged.Add<&GamepadDifficultyView::OnNormal>(this);
    if (auto* t = m_ToggleHard.Get()) t->onValueChanged.Add<&GamepadDifficultyView::OnHard>(this);
    if (auto* t = m_TogglePractice.Get()) t->onValueChanged.Add<&GamepadDifficultyView::OnPractice>(this);
}

void GamepadDifficultyView::OnDeinitialize() {
    for (auto* t : {m_ToggleExtraLocks.Get(), m_ToggleEasy.Get(), m_ToggleNormal.Get(), m_ToggleHard.Get(),
                    m_TogglePractice.Get()})
        if (t) t->onValueChanged.Clear();
}

engine::ui::Toggle* GamepadDifficultyView::ToggleOf(EDifficulty d) const {
    switch (d) {
    case EDifficulty::Practice:
        return m_TogglePractice.Get();
    case EDifficulty::Easy:
        return m_ToggleEasy.Get();
    case EDifficulty::Normal:
        return m_ToggleNormal.Get();
    case EDifficulty::Hard:
        return m_ToggleHard.Get();
    default:
        // For any other value OnOpen leaves all four toggles off and does not move the focus.
        return nullptr;
    }
}

void GamepadDifficultyView::OnOpen() {
    // The base's OnOpen is not called: the focus follows the stored difficulty here, not
    // LastSelected, so the input delay has to be started by hand.
    SetEnableControlTimer();
    const EDifficulty stored = UserSettings::GetDifficulty(world());
    // All go off silently first, so that switching the stored one on is a real change and its
    // listener fills in the description, even if it was on before.
    for (const auto& t : m_Toggles)
        if (t) t->SetIsOnWithoutNotify(false);
    if (engine::ui::Toggle* t = ToggleOf(stored)) {
        t->SetIsOn(true);
        Focus(t);
    }
}

void GamepadDifficultyView::OnUpdate() {
    GamepadBaseView::OnUpdate();
    if (!IsOpened()) return;
    if (IsControlEnabled()) {
        if (Pressed(m_Hide))
            if (auto* t = m_ToggleExtraLocks.Get()) t->SetIsOn(!t->isOn);
        if (Pressed(m_Submit)) {
            PlayClickSound();
            OnNext();
            // OnNext may already have handed over to the loading screen, so the focus is not
            // looked at any more in this update.
            return;
        }
    }
    // Moving the focus onto a difficulty chooses it.
    const engine::ui::FocusHandler* focused = world().ui().focused();
    for (const auto& t : m_Toggles)
        if (t && focused == t.Get() && !t->isOn) {
            // The listener stores the choice. The sound is played here and not there, so that
            // OnOpen can switch a toggle on in silence. As the toggle is then on, a resting focus
            // does not repeat either.
            t->SetIsOn(true);
            AudioPlayOneShot(m_ToggleSound);
        }
}

void GamepadDifficultyView::OnDifficultyToggle(bool on, EDifficulty difficulty) {
    // Only the toggle that goes on counts; one going off must not store its difficulty over the
    // new one.
    if (!on || !m_GameSettings) return;
    const DifficultySettings* s = m_GameSettings->GetDifficultySettings(difficulty);
    if (!s) return;
    UserSettings::SetDifficulty(world(), s->Type);
    if (auto* text = m_Description.Get())
        text->text = GameOptionsView::Paragraphs(LocalizationManager::Of(world()).GetText(s->DescriptionID));
    LastSelected = ToggleOf(difficulty);
}

void GamepadDifficultyView::OnExtraLocksChanged(bool value) {
    AudioPlayOneShot(m_ToggleSound);
    UserSettings::SetExtraLocks(world(), value);
}

void GamepadDifficultyView::OnNext() {
    Frontend* f = GetFrontend();
    // Does nothing without a frontend, or when its screen controller is of another type.
    if (auto* screen = f ? dynamic_cast<GamepadStartScreen*>(f->ScreenController()) : nullptr)
        screen->StartGame();
}

void GamepadDifficultyView::OnBack() {
    PlayClickSound();
    if (GetFrontend()) GetFrontend()->Show<GamepadModeSelectionView>();
}

void GamepadDifficultyView::Reflect(engine::Fields& f) {
    GamepadBaseView::Reflect(f);
    f.Field("m_ToggleSound", m_ToggleSound);
}

} // namespace game
