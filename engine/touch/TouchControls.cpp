/*
 * Drives scene nodes from input, one value per axis per frame. Update reads each axis's source,
 * keeps the raw value in the axis, then scales it and hands it to Apply, which moves, turns or
 * pitches the target. Device axis names become ids in Awake or AddAxis, so the per-frame read
 * looks up no names. Handles are plain positions in the axis list, so reordering or removing axes
 * would redirect the handles that callers hold.
 */
#include "engine/touch/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"

namespace engine::touch {

const EnumInfo& DescribeEnum(AxisKind) {
    static const EnumInfo info{"AxisKind", {{"MoveRight", 0}, {"MoveForward", 1}, {"Turn", 2}, {"Pitch", 3}}};
    return info;
}

const EnumInfo& DescribeEnum(AxisComponent) {
    static const EnumInfo info{"AxisComponent", {{"X", 0}, {"Y", 1}}};
    return info;
}

void TouchAxis::Reflect(Fields& f) {
    f.Field("name", name);
    f.Field("kind", kind);
    f.Field("speed", speed);
    f.Field("sensitivity", sensitivity);
    f.Field("target", target);
    f.Field("control", control);
    f.Field("component", component);
    f.Field("deviceAxis", deviceAxis);
    f.Field("invert", invert);
    f.Field("perSecond", perSecond);
    f.Field("minAngle", minAngle);
    f.Field("maxAngle", maxAngle);
}

void TouchControls::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("axes", m_Axes);
}

void TouchControls::Awake() {
    const input::Input& in = world().input();
    for (TouchAxis& a : m_Axes)
        a.deviceAxisId = a.deviceAxis.empty() ? input::AxisId{} : in.FindAxis(a.deviceAxis);
}

// Resolves the device name itself, because Awake covers only the axes present when it runs.
AxisHandle TouchControls::AddAxis(TouchAxis axis) {
    if (!axis.deviceAxis.empty()) axis.deviceAxisId = world().input().FindAxis(axis.deviceAxis);
    m_Axes.push_back(std::move(axis));
    return AxisHandle{static_cast<int16_t>(m_Axes.size() - 1)};
}

// The first of several axes with the same name wins. An empty name finds nothing, so unnamed axes
// cannot be looked up here.
AxisHandle TouchControls::FindAxis(std::string_view name) const {
    if (name.empty()) return {};
    for (size_t i = 0; i < m_Axes.size(); ++i)
        if (m_Axes[i].name == name) return AxisHandle{static_cast<int16_t>(i)};
    return {};
}

// At gives null for a default or out-of-range handle, so the setters then do nothing and the
// getters return 0 or null.
void TouchControls::SetSpeed(AxisHandle h, float speed) {
    if (TouchAxis* a = At(h)) a->speed = speed;
}
void TouchControls::SetSensitivity(AxisHandle h, float sensitivity) {
    if (TouchAxis* a = At(h)) a->sensitivity = sensitivity;
}
float TouchControls::GetSpeed(AxisHandle h) const {
    const TouchAxis* a = At(h);
    return a ? a->speed : 0.f;
}
float TouchControls::GetSensitivity(AxisHandle h) const {
    const TouchAxis* a = At(h);
    return a ? a->sensitivity : 0.f;
}
void TouchControls::SetTarget(AxisHandle h, Transform* target) {
    if (TouchAxis* a = At(h)) a->target = target;
}
Transform* TouchControls::GetTarget(AxisHandle h) const {
    const TouchAxis* a = At(h);
    return a ? a->target.Get() : nullptr;
}
float TouchControls::GetInput(AxisHandle h) const {
    const TouchAxis* a = At(h);
    return a ? a->input : 0.f;
}

// A control takes precedence over the device axis, even while it reads 0. A control that is
// neither a joystick nor a pad also reads 0.
float TouchControls::ReadSource(TouchAxis& a) const {
    Vec2 v(0, 0);
    if (Control* c = a.control.Get()) {
        if (auto* stick = dynamic_cast<Joystick*>(c))
            v = stick->value();
        else if (auto* pad = dynamic_cast<TouchPad*>(c))
            v = pad->value();
        return a.component == AxisComponent::X ? v.x : v.y;
    }
    return world().input().GetAxis(a.deviceAxisId);
}

void TouchControls::Update() {
    const float dt = world().time().deltaTime;
    for (TouchAxis& a : m_Axes) {
        // Stored before the checks below, so GetInput reports the source even with no target or
        // while paused.
        a.input = ReadSource(a);
        Transform* target = a.target.Get();
        // Nothing moves while the game is paused, not even by a drag that needs no frame time.
        if (!target || dt <= 0 || a.input == 0) continue;
        // Input 0.5, sensitivity 2 and speed 3 give 3, or -3 inverted; as a rate over a 0.02 s
        // frame that is 0.06.
        float amount = a.input * a.sensitivity * a.speed * (a.invert ? -1.f : 1.f);
        if (a.perSecond) amount *= dt;
        Apply(a, *target, amount);
    }
}

void TouchControls::Apply(const TouchAxis& a, Transform& target, float amount) {
    switch (a.kind) {
    case AxisKind::MoveRight:
    case AxisKind::MoveForward: {
        const Vec3 d = a.kind == AxisKind::MoveRight ? target.right() : target.forward();
        const Vec3 flat(d.x, 0, d.z);
        const float length = glm::length(flat);
        if (length < 1e-4f) return; // looking straight up or down: no ground direction
        // Dividing by the length keeps a tilted target at full speed: forward (0, -0.8, 0.6)
        // flattens to length 0.6 and is stretched back to (0, 0, 1).
        const Vec3 delta = flat / length * amount;
        if (auto* receiver = target.gameObject().GetComponent<MoveReceiver>())
            receiver->ReceiveMove(delta);
        else
            target.Translate(delta);
        return;
    }
    case AxisKind::Turn:
        // Multiplying on the left turns about the world's vertical, so a pitched target does not
        // roll.
        target.SetRotation(glm::angleAxis(amount * math::kDegToRad, Vec3(0, 1, 0)) * target.rotation());
        return;
    case AxisKind::Pitch: {
        // Rotating about +X tips the forward axis down, so looking up is a negative angle.
        Vec3 e = math::ToEuler(target.localRotation());
        // With e.x at -70 the node looks up 70; adding 15 gives 85, clamped to 80 and stored as
        // -80. The clamp requires minAngle not to exceed maxAngle.
        const float up = std::clamp(-e.x + amount, a.minAngle, a.maxAngle);
        e.x = -up;
        target.SetLocalRotation(math::FromEuler(e));
        return;
    }
    }
}

} // namespace engine::touch
