#pragma once
// Where the game scene's control devices meet the game. It owns the movement joystick and the
// look control of the touch package, picks the package axes the player's movement and look run
// on (touch or gamepad ones), hands them the movement speed and the look sensitivity, and on a
// gamepad runs a look assistant per axis that raises the sensitivity while a stick is held far
// over. The package itself moves and turns the player; nothing here moves anything.
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/touch/TouchControls.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/Enums.h"
#include "game/player/SensitivityAssistant.h"

namespace game {

class InputController : public BaseBehaviour {
public:
    // Which gamepad look axes get an assistant.
    struct GamepadAssistant {
        bool HorizontalLook = false;
        bool VerticalLook = false;
        void Reflect(engine::Fields& f);
    };

    // Called once by the scene root, before any other scene object is initialized.
    void Initialize();
    // Removes every listener of the movement joystick's move event.
    void Deinitialize();

    void RegisterMoveListener(const engine::touch::Listener& listener);
    void UnregisterMoveListener(const engine::touch::Listener& listener);
    // Only when the look control is a joystick; otherwise they do nothing.
    void RegisterLookListener(const engine::touch::Listener& listener);
    void UnregisterLookListener(const engine::touch::Listener& listener);

    // Switching on always shows the stick; switching off hides it only when asked.
    void EnableMovementControl(bool enable, bool affectVisibility);
    // Never changes the look control's visibility.
    void EnableLookControl(bool enable);
    bool IsMovementControlEnabled() const;
    bool IsLookControlEnabled() const;

    // The package speed of both movement axes of the current type (metres a second).
    void SetMovementSpeed(float speed);
    // The movement joystick's own turn-and-move speed.
    float MovementSpeed() const;
    void SetJoystickMovementSpeed(float speed);

    void SetLookSensitivity(const engine::Vec2& sensitivity);
    // Turns a look axis the other way (both off by default).
    void SetLookInversion(bool horizontal, bool vertical);
    // The package sensitivity of the horizontal look axis (below 0 while inverted).
    float GetLookSensitivity() const;
    // The node the horizontal look axis turns (the player, or a hiding place's camera holder).
    void SetHorizontalLookNode(engine::Transform* node);
    engine::Transform* HorizontalLookNode() const;
    // The node the vertical look axis tilts (the camera); null without one.
    engine::Transform* VerticalLookNode() const;
    // On the assistants that exist: x to the horizontal one, y to the vertical one.
    void SetSensitivityBoost(const engine::Vec2& boost);
    void SetSensitivityBoostAfter(const engine::Vec2& boostAfter);

    // The package axis names of the current type; empty for Unknown.
    std::string GetHorizontalMovementAxisName() const;
    std::string GetVerticalMovementAxisName() const;
    std::string GetHorizontalLookAxisName() const;
    std::string GetVerticalLookAxisName() const;

    EControllerType Type() const { return m_Type; }
    bool IsMoving = false;

    const SensitivityAssistant* horizontalAssistant() const { return m_HorizontalAssistant.get(); }
    const SensitivityAssistant* verticalAssistant() const { return m_VerticalAssistant.get(); }
    engine::touch::Joystick* movementControl() const { return m_MovementControl.Get(); }
    engine::touch::Control* lookControl() const { return m_LookControl.Get(); }

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    void OnMoveStart() { IsMoving = true; }
    void OnMoveEnd() { IsMoving = false; }
    // Axis names to handles, once; the controller type is level data and does not change.
    void Resolve();
    engine::touch::TouchControls* Controls() const { return m_Controls.Get(); }

    EControllerType m_Type = EControllerType::Unknown;
    engine::Ref<engine::touch::Joystick> m_MovementControl;
    engine::Ref<engine::touch::Control> m_LookControl;
    // The package's axis set; none: the first one in the loaded scenes.
    engine::Ref<engine::touch::TouchControls> m_Controls;
    GamepadAssistant m_GamepadAssistant;
    engine::Vec2 m_GlobalLookSensitivity{0, 0};
    engine::Vec2 m_LookSign{1, 1};
    std::string m_HorizontalLookAxis;
    std::string m_VerticalLookAxis;
    std::unique_ptr<SensitivityAssistant> m_HorizontalAssistant;
    std::unique_ptr<SensitivityAssistant> m_VerticalAssistant;

    bool m_Resolved = false;
    bool m_Subscribed = false;
    engine::input::AxisId m_HorizontalLookInput, m_VerticalLookInput;
    engine::touch::AxisHandle m_HorizontalMovement, m_VerticalMovement, m_HorizontalLook, m_VerticalLook;
};

} // namespace game
