/*
 * Declares a shared base for views worked with a gamepad, and the main menu, mode and difficulty
 * views built on it. The public Back call goes through the protected virtual OnBack, so each view
 * decides what leaving means while callers use one entry point. A countdown in the base decides
 * when controls count as enabled, and a subclass can ask for that state through IsControlEnabled.
 * Mode and difficulty choices arrive as clicks or toggle events and are funnelled into one method
 * per view.
 */
#pragma once
// The gamepad-only menus: every control can hold the focus, the views always keep one focused,
// "Cancel" goes one view back, and input waits a moment after a view opens so that the press
// that opened it does not also act in it.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/data/Asset.h"
#include "engine/input/Input.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "game/core/Enums.h"
#include "game/core/settings/GameSettings.h"
#include "game/ui/View.h"

namespace game {

class GamepadBaseView : public View {
public:
    void Next(bool silent = false);
    void Back() { OnBack(); }
    void PlayClickSound();
    // Restarts the wait. With the default of 0.25, IsControlEnabled stays false until the timer
    // has been brought down to 0 or below.
    void SetEnableControlTimer() { m_EnableControlsTimer = EnableControlsAfter; }
    bool IsControlEnabled() const { return m_EnableControlsTimer <= 0; }
    // Gives the focus to a control and remembers it for the next opening.
    void Focus(engine::ui::Selectable* control);

    engine::Ref<engine::ui::Selectable> LastSelected;
    bool IsAutoFocus = false;

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnOpen() override;
    virtual void OnNext() {}
    // The default answer to Back is only the click sound. An override that still wants the sound
    // has to call this version or PlayClickSound itself.
    virtual void OnBack() { PlayClickSound(); }
    bool Pressed(engine::input::ButtonId id) const;
    void OnInitialize() override;

    engine::Ref<engine::ui::Selectable> DefaultControl;
    engine::AssetRef<engine::audio::AudioClip> ClickSound;
    float EnableControlsAfter = 0.25f;
    engine::ObjectId m_LastSelectedGO;
    float m_EnableControlsTimer = 0;
    engine::input::ButtonId m_Submit, m_Cancel;
};

class GamepadMainMenuView final : public GamepadBaseView {
public:
    void OnUpdate() override;

protected:
    void OnNext() override;
    // Replaces the base version, so Back() on this view neither leaves it nor plays the click.
    void OnBack() override {}
};

class GamepadModeSelectionView final : public GamepadBaseView {
public:
    struct CharacterData {
        engine::Ref<engine::anim::Animator> CharacterAnimation;
        int AttackAnim = 1;
        engine::AssetRef<engine::audio::AudioClip> Sound;
        void Reflect(engine::Fields& f);
    };

    void ChooseMode(EGameMode mode);
    bool IsWaitingForNextView() const { return m_IsWaitingForNextView; }

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpened() override;
    void OnClose() override;
    void OnNext() override;
    void OnBack() override;

private:
    // The two button handlers differ only in the mode they pass, so a rule for choosing a mode
    // belongs in ChooseMode.
    void OnNormalClicked() { ChooseMode(EGameMode::Normal); }
    void OnDarkClicked() { ChooseMode(EGameMode::Dark); }
    void SetButtonsEnabled(bool enabled);
    engine::Routine GoNextRoutine(EGameMode mode);

    float m_WaitForAnimation = 2.f;
    CharacterData m_CharacterNormal, m_CharacterDark;
    engine::Ref<engine::ui::Button> m_ButtonNormal, m_ButtonDark;
    engine::RoutineHandle m_GoNextRoutine;
    bool m_IsWaitingForNextView = false;
    engine::input::ButtonId m_NormalMode, m_DarkMode;
    engine::input::AxisId m_DpadX;
};

class GamepadDifficultyView final : public GamepadBaseView {
public:
    engine::ui::Text* Description() const { return m_Description.Get(); }

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnNext() override;
    void OnBack() override;

private:
    void OnExtraLocksChanged(bool value);
    // A toggle reports only its on state, so each of these four handlers adds its own difficulty.
    // The off state is passed on too, so OnDifficultyToggle is also called for the toggle being
    // switched off.
    void OnEasy(bool on) { OnDifficultyToggle(on, EDifficulty::Easy); }
    void OnNormal(bool on) { OnDifficultyToggle(on, EDifficulty::Normal); }
    void OnHard(bool on) { OnDifficultyToggle(on, EDifficulty::Hard); }
    void OnPractice(bool on) { OnDifficultyToggle(on, EDifficulty::Practice); }
    void OnDifficultyToggle(bool on, EDifficulty difficulty);
    engine::ui::Toggle* ToggleOf(EDifficulty difficulty) const;

    engine::AssetRef<engine::audio::AudioClip> m_ToggleSound;
    engine::Ref<engine::ui::Text> m_Description;
    // Null until it is assigned. As a plain pointer it does not notice when the settings object
    // goes away, so it must not be used beyond that object's life.
    const GameSettings* m_GameSettings = nullptr;
    engine::Ref<engine::ui::Toggle> m_TogglePractice, m_ToggleEasy, m_ToggleNormal, m_ToggleHard;
    engine::Ref<engine::ui::Toggle> m_ToggleExtraLocks;
    // The order differs from the fields above, where Practice comes first. Code that indexes this
    // array must keep to the order given here.
    engine::Ref<engine::ui::Toggle> m_Toggles[4]; // Easy, Normal, Hard, Practice
    engine::input::ButtonId m_Hide;
};

} // namespace game
