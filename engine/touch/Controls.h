#pragma once
// The touch-controls package's on-screen controls: a virtual joystick and a touch pad. Each has
// an activated flag (an inactive control reads as untouched and sends nothing) and a visible
// flag (whether it is drawn). They read the input's virtual feeds, which scripts drive now and
// fingers, keys and the mouse drive in play.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/Devices.h"
#include "engine/math/Math.h"

namespace engine::touch {

// A callback with its receiver, bound without allocating. A receiver that is an engine object
// is dropped once it is destroyed, so a forgotten unsubscribe never calls into freed memory.
struct Listener {
    void (*fn)(void* user, Vec2 value) = nullptr;
    void* user = nullptr;
    ObjectId owner;

    // Listener::Of<&Tutorial::OnMove>(this) for void OnMove(Vec2) or void OnMove().
    template <auto Method, class T>
    static Listener Of(T* receiver) {
        Listener l;
        l.user = receiver;
        l.fn = [](void* u, Vec2 v) {
            if constexpr (requires(T * t) { (t->*Method)(v); })
                (static_cast<T*>(u)->*Method)(v);
            else
                (static_cast<T*>(u)->*Method)();
        };
        if constexpr (std::is_base_of_v<Object, T>) l.owner = receiver->GetId();
        return l;
    }
    bool operator==(const Listener& o) const { return fn == o.fn && user == o.user; }
};

// An event's subscribers. Subscribing or unsubscribing from inside a callback is safe: a
// listener added then is first called by the next event.
class Event {
public:
    void Add(const Listener& listener);
    void Remove(const Listener& listener);
    void Clear();
    size_t size() const;
    void Invoke(Vec2 value);

private:
    void Compact();
    std::vector<Listener> m_Listeners;
    int m_Depth = 0;
    bool m_Holes = false;
};

class Control : public Behaviour {
public:
    bool activated() const { return m_Activated; }
    virtual void SetActivated(bool activated) { m_Activated = activated; }
    bool visible() const { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }

    void Reflect(Fields& f) override;

protected:
    bool m_Activated = true;
    bool m_Visible = true;
};

// A virtual stick. While held it sends move-start once, then move with its value every frame,
// and move-end when let go, deactivated or switched off. In turn-and-move mode (a target set)
// it also drives the target itself: forward by y × speed metres a second and turning by
// x × speed × turnDegrees degrees a second.
class Joystick final : public Control {
public:
    Event moveStart, move, moveEnd;

    // [-1, 1] each way, inside the unit disc; 0 while not held.
    Vec2 value();
    bool held();
    // The turn-and-move speed; used only when a target is set.
    float speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    void SetTarget(Transform* target) { m_Target = target; }
    input::Stick stick() const { return m_Stick; }

    void SetActivated(bool activated) override;

    void Update() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;

private:
    void Poll();
    void End();

    input::Stick m_Stick = input::Stick::Move;
    float m_Speed = 1;        // metres a second at full deflection in turn-and-move mode
    float m_TurnDegrees = 90; // degrees a second at full deflection and speed 1
    Ref<Transform> m_Target;  // none: the stick only reports its value
    long m_PolledFrame = -1;
    bool m_Held = false;
    Vec2 m_Value{0, 0};
};

// A drag area: its value is how far the finger (or the mouse) moved over it this frame.
class TouchPad final : public Control {
public:
    Vec2 value();
    bool touched();

    void Reflect(Fields& f) override;

private:
    void Poll();
    long m_PolledFrame = -1;
    Vec2 m_Value{0, 0};
    bool m_Touched = false;
};

} // namespace engine::touch
