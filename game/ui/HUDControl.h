#pragma once
// The base pieces of the heads-up display: an action control with an optional gamepad hint
// label, the same with an on-screen button, and the hint label itself.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/core/Enums.h"
#include "game/ui/GUIBehaviour.h"

namespace game {

class GameplayDirector;
class Player;

// A small label beside a button icon, with a text for the action and one for its reverse.
class HUDHintControl : public GUIBehaviour {
public:
    bool IsPositeTextVisible() const { return m_SelectedTextID == m_PositiveTextID; }
    bool IsNegativeTextVisible() const { return m_SelectedTextID == m_NegativeTextID; }
    void ShowPositiveText() { Select(m_PositiveText, m_PositiveTextID); }
    void ShowNegativeText() { Select(m_NegativeText, m_NegativeTextID); }
    void HideLabel() { OnHide(); }
    bool HasNegativeText() const { return m_NegativeTextID != 0; }

    void OnInitialize() override;
    void OnHide() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    void Select(const std::string& text, int id);

    int m_PositiveTextID = 0;
    int m_NegativeTextID = 0;
    engine::Ref<engine::ui::Image> m_Icon;
    engine::Ref<engine::ui::Text> m_Text;
    std::string m_PositiveText;
    std::string m_NegativeText;
    int m_SelectedTextID = 0;
};

class HUDControl : public GUIBehaviour {
public:
    EControllerType ControllerType() const;
    bool IsGamepad() const { return ControllerType() == EControllerType::Gamepad; }
    // With a gamepad: shows the hint label with its positive or negative text.
    void ShowHint(bool isPositive);
    void HideHint();
    HUDHintControl* Hint() const { return m_Hint.Get(); }

    void OnInitialize() override;

protected:
    // Whether the button went down (up) this frame; never while the game is paused.
    bool IsInputButtonDown(engine::input::ButtonId id) const;
    bool IsInputButtonUp(engine::input::ButtonId id) const;
    engine::input::ButtonId InputButton(std::string_view name) const;
    GameplayDirector* Director() const;
    Player* DirectorPlayer() const;

    engine::Ref<HUDHintControl> m_Hint;
};

class HUDButtonControl : public HUDControl {
public:
    void SetButtonActive(bool isActive);
    engine::ui::Button* Button() const { return m_Button.Get(); }

    void OnInitialize() override;
    void OnShow() override;
    void OnDeinitialize() override;

protected:
    virtual void OnButtonClicked() {}

private:
    void OnClick();

    engine::Ref<engine::ui::Button> m_Button;
};

} // namespace game
