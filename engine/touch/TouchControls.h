#pragma once
// The touch-controls package's named axes. Each axis reads one source (a control of the
// package, or a named device input axis such as a gamepad stick), scales it by its speed and
// sensitivity, and moves or turns its scene node: movement moves the node on the ground plane,
// a turn rotates it about the vertical, a pitch tilts it within limits. The game never reads
// these values to move anything itself; it only sets speeds, sensitivities and targets.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/touch/Controls.h"

namespace engine::touch {

enum class AxisKind : uint8_t {
    MoveRight,   // along the target's right, flattened onto the ground plane
    MoveForward, // along the target's forward, flattened onto the ground plane
    Turn,        // about the world's vertical; positive turns right
    Pitch,       // about the target's own right; positive looks up
};
const EnumInfo& DescribeEnum(AxisKind);

enum class AxisComponent : uint8_t { X, Y };
const EnumInfo& DescribeEnum(AxisComponent);

// A component on the node an axis moves that takes the movement itself (a character body that
// slides along walls); without one the node's transform is moved directly.
class MoveReceiver {
public:
    virtual ~MoveReceiver() = default;
    virtual void ReceiveMove(const Vec3& worldDelta) = 0;
};

struct TouchAxis {
    std::string name;
    AxisKind kind = AxisKind::MoveRight;
    float speed = 1;       // metres a second (movement) or degrees a second (turns) per unit of input
    float sensitivity = 1; // multiplies the input
    Ref<Transform> target; // none: the axis moves nothing
    // The source: a control of the package, or else the named device axis.
    Ref<Control> control;
    AxisComponent component = AxisComponent::X;
    std::string deviceAxis;
    bool invert = false;
    // A rate (sticks) is scaled by the frame time; a displacement (a pad's drag) is not.
    bool perSecond = true;
    float minAngle = -80, maxAngle = 80; // degrees, pitch only; up is positive

    // Worked out at run time.
    input::AxisId deviceAxisId;
    float input = 0; // this frame's source value, before speed and sensitivity

    void Reflect(Fields& f);
};

// A handle to an axis, found once by name; a default one is "no axis" and is ignored by every
// setter.
struct AxisHandle {
    int16_t index = -1;
    explicit operator bool() const { return index >= 0; }
};

class TouchControls final : public Behaviour {
public:
    AxisHandle FindAxis(std::string_view name) const;
    void SetSpeed(AxisHandle axis, float speed);
    void SetSensitivity(AxisHandle axis, float sensitivity);
    float GetSpeed(AxisHandle axis) const;
    float GetSensitivity(AxisHandle axis) const;
    void SetTarget(AxisHandle axis, Transform* target);
    Transform* GetTarget(AxisHandle axis) const;
    // This frame's source value of the axis (0 for no axis).
    float GetInput(AxisHandle axis) const;
    const std::vector<TouchAxis>& axes() const { return m_Axes; }
    // Adds an axis made in code (tests, tools); returns its handle.
    AxisHandle AddAxis(TouchAxis axis);

    void Awake() override;
    void Update() override;
    void Reflect(Fields& f) override;

private:
    TouchAxis* At(AxisHandle h) { return h && h.index < int(m_Axes.size()) ? &m_Axes[h.index] : nullptr; }
    const TouchAxis* At(AxisHandle h) const {
        return h && h.index < int(m_Axes.size()) ? &m_Axes[h.index] : nullptr;
    }
    float ReadSource(TouchAxis& axis) const;
    static void Apply(const TouchAxis& axis, Transform& target, float amount);

    std::vector<TouchAxis> m_Axes;
};

} // namespace engine::touch
