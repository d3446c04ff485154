#pragma once
// The pause menus of a round: look sensitivity and music volume, back to the round or out to
// the main menu. The touch menu, a desktop one with the mouse freed and the look assistant, and
// the gamepad one that always keeps a control focused.
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/ui/OptionExtras.h"
#include "game/ui/View.h"

namespace game {

class GameplayDirector;

// What the three pause menus share; each is its own type to the frontend.
class BasePauseView : public View {
public:
    engine::ui::Slider* HorizontalLook() const { return m_HorizontalLookSensitivity.Get(); }
    engine::ui::Slider* VerticalLook() const { return m_VerticalLookSensitivity.Get(); }
    engine::ui::Slider* MusicVolume() const { return m_MusicVolume.Get(); }
    const OptionExtras& Extras() const { return m_Extras; }
    void State(engine::Fields& f) override;

protected:
    // The names of the look sliders differ between the menus.
    void FindElements(const char* horizontal, const char* vertical, bool withAssistant);
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    GameplayDirector* Director() const;
    bool IsGamepad() const;
    void ShowValues();
    void ShowAssistantValues();
    void StoreAssistantValues();
    // Gives the focus back to the control that had it last when nothing has it.
    void KeepFocus();
    void FocusMusic();

    virtual void OnResetToDefault() {}
    virtual bool UsesAssistant(const engine::ui::Slider* s) const { return s != nullptr; }

    engine::Ref<engine::ui::Slider> m_HorizontalLookSensitivity;
    engine::Ref<engine::ui::Slider> m_VerticalLookSensitivity;
    engine::Ref<engine::ui::Slider> m_SensitivityBoost;
    engine::Ref<engine::ui::Slider> m_SensitivityBoostAfter;
    engine::Ref<engine::ui::Slider> m_MusicVolume;
    OptionExtras m_Extras;
    engine::Ref<engine::ui::Button> m_ButtonExitToMenu;
    engine::Ref<engine::ui::Button> m_ButtonResume;
    engine::Ref<engine::ui::Button> m_ButtonResetToDefault;
    engine::Vec2 m_MaxLookSensitivity{1, 1};
    engine::ObjectId m_LastSelectedGO;
    engine::input::ButtonId m_CancelButton;
    engine::input::ButtonId m_PauseButton;

private:
    void OnMusicChanged(float value);
    void OnResumeClicked();
    void OnExitClicked();
    void OnResetClicked();
};

class PauseView final : public BasePauseView {
public:
    void OnUpdate() override;

protected:
    void OnInitialize() override;
    void OnOpen() override;
};

class StandalonePauseView final : public BasePauseView {
public:
    static constexpr float INPUT_LOCK_TIME = 0.1f;
    void OnUpdate() override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnResetToDefault() override;

private:
    // True while the cancel button is still ignored; counts the lock down in real time.
    bool IsInputLocked();
    bool UsesAssistant(const engine::ui::Slider* s) const override;

    float m_InputLockTime = 0;
};

class GamepadPauseView final : public BasePauseView {
public:
    void OnUpdate() override;

protected:
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnResetToDefault() override;
};

} // namespace game
