/*
 * Binds the chosen controller to named axes of the touch controls and passes movement speed, look
 * sensitivity and the look target on to them. Initialize settles the controller type, and Resolve
 * looks up the axes whose names depend on it; setters that need those axes call Resolve
 * themselves, so they also work before Initialize. On a gamepad, assistants may recompute the look
 * sensitivity each frame from the base value kept in m_GlobalLookSensitivity. Inversion is held
 * apart as a sign and multiplied in whenever a sensitivity is written to an axis.
 */
#include "game/player/InputController.h"

#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Enum.h"
#include "engine/platform/Platform.h"
#include "engine/trace/Trace.h"
#include "game/core/settings/SettingsManager.h"

namespace game {

using engine::touch::Joystick;
using engine::touch::Listener;

void InputController::GamepadAssistant::Reflect(engine::Fields& f) {
    f.Field("HorizontalLook", HorizontalLook);
    f.Field("VerticalLook", VerticalLook);
}

void InputController::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("Type", m_Type);
    f.Field("MovementControl", m_MovementControl);
    f.Field("LookControl", m_LookControl);
    f.Field("Controls", m_Controls);
    f.Field("GamepadAssistant", m_GamepadAssistant);
}

void InputController::Initialize() {
    // The controller the program was started with outranks the level's own choice.
    const std::string& asked = world().platform().controller();
    // An answer other than these two words, an empty one included, keeps the type set in the
    // level.
    const EControllerType type = asked == "gamepad" ? EControllerType::Gamepad
                                 : asked == "touch" ? EControllerType::Touchpad
                                                    : m_Type;
    if (type != m_Type) {
        m_Type = type;
        // Axis names depend on the type, so axes found earlier by a setter belong to the old
        // controller and must be looked up again.
        m_Resolved = false;
    }
    // A reader of the trace can tell which controls a run played with.
    if (engine::Trace* t = world().trace())
        t->Line("input", "\"controller\":" + engine::Trace::Quote(engine::EnumName(m_Type)));
    Resolve();
    // The flag keeps a repeated Initialize from adding the two handlers twice.
    if (Joystick* stick = m_MovementControl.Get(); stick && !m_Subscribed) {
        stick->moveStart.Add(Listener::Of<&InputController::OnMoveStart>(this));
        stick->moveEnd.Add(Listener::Of<&InputController::OnMoveEnd>(this));
        m_Subscribed = true;
    }
    const bool gamepad = m_Type == EControllerType::Gamepad;
    m_HorizontalLookAxis = gamepad ? "LookX" : "Mouse X";
    m_VerticalLookAxis = gamepad ? "LookY" : "Mouse Y";
    const engine::input::Input& in = world().input();
    // Looked up once here; OnUpdate then reads the raw input through the results. These are the
    // input device's axes, apart from the touch controls' axes that Resolve finds.
    m_HorizontalLookInput = in.FindAxis(m_HorizontalLookAxis);
    m_VerticalLookInput = in.FindAxis(m_VerticalLookAxis);
    // Touch play stops here without creating assistants, and its look sensitivity then changes
    // only through the setters.
    if (!gamepad) return;
    const GamepadSettings& pad = SettingsManager::Of(world()).GameSettings().Player.GamepadSettings;
    if (m_GamepadAssistant.HorizontalLook)
        m_HorizontalAssistant = std::make_unique<SensitivityAssistant>(pad.HorizontalLookAssistant);
    if (m_GamepadAssistant.VerticalLook)
        m_VerticalAssistant = std::make_unique<SensitivityAssistant>(pad.VerticalLookAssistant);
}

void InputController::Resolve() {
    if (m_Resolved) return;
    // Set before the search, so a level without touch controls is searched once and not again on
    // each setter call. A change of type in Initialize clears it.
    m_Resolved = true;
    if (!m_Controls) m_Controls = world().FindObjectOfType<engine::touch::TouchControls>(true);
    const engine::touch::TouchControls* c = Controls();
    if (!c) return;
    m_HorizontalMovement = c->FindAxis(GetHorizontalMovementAxisName());
    m_VerticalMovement = c->FindAxis(GetVerticalMovementAxisName());
    m_HorizontalLook = c->FindAxis(GetHorizontalLookAxisName());
    m_VerticalLook = c->FindAxis(GetVerticalLookAxisName());
}

// Drops the listeners other code registered for stick movement. The start and end handlers added
// by Initialize stay, which agrees with m_Subscribed remaining set.
void InputController::Deinitialize() {
    if (Joystick* stick = m_MovementControl.Get()) stick->move.Clear();
}

void InputController::OnUpdate() {
    engine::touch::TouchControls* c = Controls();
    if (!c) return;
    const engine::input::Input& in = world().input();
    const float dt = DeltaTime();
    if (m_HorizontalAssistant) {
        const float raw = in.GetAxis(m_HorizontalLookInput);
        // The assistant gets the unsigned base sensitivity and the sign is applied to its result,
        // so inverting an axis does not alter how it computes. This write replaces what
        // SetLookSensitivity last put on the axis.
        c->SetSensitivity(m_HorizontalLook,
                          m_LookSign.x * m_HorizontalAssistant->GetValue(m_GlobalLookSensitivity.x, raw, dt));
    }
    if (m_VerticalAssistant) {
        const float raw = in.GetAxis(m_VerticalLookInput);
        c->SetSensitivity(m_VerticalLook,
                          m_LookSign.y * m_VerticalAssistant->GetValue(m_GlobalLookSensitivity.y, raw, dt));
    }
}

void InputController::RegisterMoveListener(const Listener& listener) {
    if (Joystick* stick = m_MovementControl.Get()) stick->move.Add(listener);
}

void InputController::UnregisterMoveListener(const Listener& listener) {
    if (Joystick* stick = m_MovementControl.Get()) stick->move.Remove(listener);
}

void InputController::RegisterLookListener(const Listener& listener) {
    // The look control may be another kind of control than a joystick; the listener is then
    // dropped without notice, since the move event is reached through Joystick.
    if (auto* stick = dynamic_cast<Joystick*>(m_LookControl.Get())) stick->move.Add(listener);
}

void InputController::UnregisterLookListener(const Listener& listener) {
    if (auto* stick = dynamic_cast<Joystick*>(m_LookControl.Get())) stick->move.Remove(listener);
}

void InputController::EnableMovementControl(bool enable, bool affectVisibility) {
    Joystick* stick = m_MovementControl.Get();
    if (!stick) return;
    stick->SetActivated(enable);
    // Enabling shows the stick in any case, while disabling hides it only on request: with enable
    // and affectVisibility both false it stops responding but keeps its current visibility.
    if (enable || affectVisibility) stick->SetVisible(enable);
}

void InputController::EnableLookControl(bool enable) {
    if (engine::touch::Control* look = m_LookControl.Get()) look->SetActivated(enable);
}

bool InputController::IsMovementControlEnabled() const {
    const Joystick* stick = m_MovementControl.Get();
    return stick && stick->activated();
}

bool InputController::IsLookControlEnabled() const {
    const engine::touch::Control* look = m_LookControl.Get();
    return look && look->activated();
}

// Sets the speed of the two movement axes. The joystick has a speed of its own, which
// SetJoystickMovementSpeed writes and MovementSpeed reads, so a value set here is not what
// MovementSpeed returns.
void InputController::SetMovementSpeed(float speed) {
    Resolve();
    if (engine::touch::TouchControls* c = Controls()) {
        c->SetSpeed(m_HorizontalMovement, speed);
        c->SetSpeed(m_VerticalMovement, speed);
    }
}

float InputController::MovementSpeed() const {
    const Joystick* stick = m_MovementControl.Get();
    return stick ? stick->speed() : 0.f;
}

void InputController::SetJoystickMovementSpeed(float speed) {
    if (Joystick* stick = m_MovementControl.Get()) stick->SetSpeed(speed);
}

void InputController::SetLookSensitivity(const engine::Vec2& sensitivity) {
    Resolve();
    // Kept without the sign, and even when there are no controls, so that a later change of
    // inversion and the assistants start from the plain value.
    m_GlobalLookSensitivity = sensitivity;
    if (engine::touch::TouchControls* c = Controls()) {
        c->SetSensitivity(m_HorizontalLook, m_LookSign.x * sensitivity.x);
        c->SetSensitivity(m_VerticalLook, m_LookSign.y * sensitivity.y);
    }
}

void InputController::SetLookInversion(bool horizontal, bool vertical) {
    // With a sensitivity of (2, 3) and only the vertical look inverted, the signs are (1, -1) and
    // the axes receive 2 and -3. Calling this again with the same arguments gives the same result,
    // because the stored sensitivity stays (2, 3).
    m_LookSign = {horizontal ? -1.f : 1.f, vertical ? -1.f : 1.f};
    SetLookSensitivity(m_GlobalLookSensitivity);
}

// Reads the horizontal axis as it stands, so the value carries the inversion sign and, on a
// gamepad, the assistant's last result. It does not resolve the axes first, and neither do the
// node getters below.
float InputController::GetLookSensitivity() const {
    const engine::touch::TouchControls* c = Controls();
    return c ? c->GetSensitivity(m_HorizontalLook) : 0.f;
}

void InputController::SetHorizontalLookNode(engine::Transform* node) {
    Resolve();
    if (engine::touch::TouchControls* c = Controls()) c->SetTarget(m_HorizontalLook, node);
}

engine::Transform* InputController::HorizontalLookNode() const {
    const engine::touch::TouchControls* c = Controls();
    return c ? c->GetTarget(m_HorizontalLook) : nullptr;
}

engine::Transform* InputController::VerticalLookNode() const {
    const engine::touch::TouchControls* c = Controls();
    return c ? c->GetTarget(m_VerticalLook) : nullptr;
}

// Has an effect only on assistants that exist. Initialize builds them anew from the settings, so a
// boost set before it is lost; the same holds for SetSensitivityBoostAfter.
void InputController::SetSensitivityBoost(const engine::Vec2& boost) {
    if (m_HorizontalAssistant) m_HorizontalAssistant->SensitivityBoost = boost.x;
    if (m_VerticalAssistant) m_VerticalAssistant->SensitivityBoost = boost.y;
}

void InputController::SetSensitivityBoostAfter(const engine::Vec2& boostAfter) {
    if (m_HorizontalAssistant) m_HorizontalAssistant->SensitivityBoostAfter = boostAfter.x;
    if (m_VerticalAssistant) m_VerticalAssistant->SensitivityBoostAfter = boostAfter.y;
}

namespace {
// Touch uses the base name and a gamepad adds a suffix, so "HorizontalLook" becomes
// "HorizontalLookGamepad". The touch controls must define axes under exactly these names for
// Resolve to find them; another type yields an empty name.
std::string AxisName(EControllerType type, const char* base) {
    switch (type) {
    case EControllerType::Touchpad:
        return base;
    case EControllerType::Gamepad:
        return std::string(base) + "Gamepad";
    default:
        return {};
    }
}
} // namespace

std::string InputController::GetHorizontalMovementAxisName() const {
    return AxisName(m_Type, "HorizontalMovement");
}
std::string InputController::GetVerticalMovementAxisName() const {
    return AxisName(m_Type, "VerticalMovement");
}
std::string InputController::GetHorizontalLookAxisName() const {
    return AxisName(m_Type, "HorizontalLook");
}
std::string InputController::GetVerticalLookAxisName() const {
    return AxisName(m_Type, "VerticalLook");
}

} // namespace game
