/*
 * Touch controls that turn the world's input into values, and the listener list through which a
 * stick reports. Joystick and TouchPad read the input in Poll, at most once for each frame number,
 * whether their getters or Update ask first. A stick fires moveStart once, move on each polled
 * frame it is held and moveEnd on release; Event lets listeners be added or removed while it is
 * calling them.
 */
#include "engine/touch/Controls.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/data/Fields.h"
#include "engine/world/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/Input.h"

namespace engine::touch {

// ---- Event ---------------------------------------------------------------------------------------

void Event::Add(const Listener& listener) {
    if (listener.fn) m_Listeners.push_back(listener);
}

// Takes out the first match only, so a listener added twice needs two removals.
void Event::Remove(const Listener& listener) {
    for (Listener& l : m_Listeners)
        if (l == listener) {
            l.fn = nullptr; // compacted once no callback runs
            m_Holes = true;
            break;
        }
    if (m_Depth == 0) Compact();
}

// Erasing shifts the indexes that Invoke walks by, so this runs only when m_Depth is 0.
void Event::Compact() {
    m_Listeners.erase(
        std::remove_if(m_Listeners.begin(), m_Listeners.end(), [](const Listener& l) { return !l.fn; }),
        m_Listeners.end());
    m_Holes = false;
}

void Event::Clear() {
    for (Listener& l : m_Listeners)
        l.fn = nullptr;
    m_Holes = true;
    if (m_Depth == 0) Compact();
}

size_t Event::size() const {
    return static_cast<size_t>(std::count_if(m_Listeners.begin(), m_Listeners.end(), [](const Listener& l) {
        return l.fn && (!l.owner || Object::Resolve(l.owner));
    }));
}

void Event::Invoke(Vec2 value) {
    ++m_Depth;
    // Listeners added during the calls lie beyond n and wait for the next Invoke. A nested Invoke
    // raises m_Depth to 2, and only the outermost one compacts.
    const size_t n = m_Listeners.size();
    for (size_t i = 0; i < n; ++i) {
        Listener l = m_Listeners[i]; // the list may grow during the call
        if (!l.fn) continue;
        if (l.owner && !Object::Resolve(l.owner)) {
            m_Listeners[i].fn = nullptr;
            m_Holes = true;
            continue;
        }
        l.fn(l.user, value);
    }
    if (--m_Depth == 0 && m_Holes) Compact();
}

// ---- Control ---------------------------------------------------------------------------------------

void Control::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f.Field("activated", m_Activated);
    f.Field("visible", m_Visible);
}

// ---- Joystick --------------------------------------------------------------------------------------

void Joystick::Reflect(Fields& f) {
    Control::Reflect(f);
    f.Field("stick", m_Stick);
    f.Field("speed", m_Speed);
    f.Field("turnDegrees", m_TurnDegrees);
    f.Field("target", m_Target);
}

Vec2 Joystick::value() {
    Poll();
    return m_Value;
}

bool Joystick::held() {
    Poll();
    return m_Held;
}

void Joystick::SetActivated(bool activated) {
    Control::SetActivated(activated);
    if (!activated) End();
}

void Joystick::OnDisable() {
    End();
}

// Safe to call when the stick is not held: moveEnd fires only on the change from held. m_Held is
// cleared first, so a listener that ends the stick again does not fire it twice.
void Joystick::End() {
    m_Value = Vec2(0, 0);
    if (!m_Held) return;
    m_Held = false;
    moveEnd.Invoke(m_Value);
}

void Joystick::Update() {
    Poll();
    Transform* target = m_Target.Get();
    const float dt = world().time().deltaTime;
    if (!m_Held || !target || dt <= 0) return;
    const Vec3 ahead = target->forward();
    // Movement stays level and at full speed however far the target looks up or down. Looking
    // straight up leaves no length to normalize, so that step is skipped.
    Vec3 flat(ahead.x, 0, ahead.z);
    if (glm::length(flat) > 1e-4f) target->Translate(glm::normalize(flat) * (m_Value.y * m_Speed * dt));
    // With x 0.5, speed 2, 90 turn degrees and a 0.02 s frame this gives 1.8 degrees, applied
    // about the world's vertical axis.
    const float yaw = m_Value.x * m_Speed * m_TurnDegrees * dt;
    target->SetRotation(glm::angleAxis(yaw * math::kDegToRad, Vec3(0, 1, 0)) * target->rotation());
}

// Whoever asks first in a frame (the stick's own Update or a reader) brings it up to date, so
// the events fire once a frame whatever the update order.
void Joystick::Poll() {
    const long frame = world().time().frameCount;
    if (frame == m_PolledFrame) return;
    // Marked before any event fires, so a listener that reads value() or held() does not start a
    // second poll.
    m_PolledFrame = frame;
    if (!isActiveAndEnabled()) return;
    const input::Input& in = world().input();
    if (!m_Activated || !in.stickHeld(m_Stick)) {
        End();
        return;
    }
    m_Value = in.stick(m_Stick);
    if (!m_Held) {
        m_Held = true;
        moveStart.Invoke(m_Value);
    }
    move.Invoke(m_Value);
}

// ---- TouchPad --------------------------------------------------------------------------------------

void TouchPad::Reflect(Fields& f) {
    Control::Reflect(f);
}

Vec2 TouchPad::value() {
    Poll();
    return m_Value;
}

bool TouchPad::touched() {
    Poll();
    return m_Touched;
}

// No events here: when the pad is off or untouched, the next poll simply sets the value back to
// zero.
void TouchPad::Poll() {
    const long frame = world().time().frameCount;
    if (frame == m_PolledFrame) return;
    m_PolledFrame = frame;
    const input::Input& in = world().input();
    const bool on = m_Activated && isActiveAndEnabled();
    m_Touched = on && in.lookPadTouched();
    m_Value = m_Touched ? in.lookPadDelta() : Vec2(0, 0);
}

} // namespace engine::touch
