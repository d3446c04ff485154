#pragma once
// A component with an enabled flag and the frame callbacks.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {

namespace physics {
class Collider;
struct Collision;
} // namespace physics

class Behaviour : public Component {
public:
    Behaviour() : Component(true) {}
    // The component as a behaviour, or null, without a cast's type search.
    static Behaviour* Of(Component* c) { return c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr; }

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; it then resumes once per frame.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Callbacks, called by the world in its one frame order.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(physics::Collider& other) {}
    virtual void OnTriggerStay(physics::Collider& other) {}
    virtual void OnTriggerExit(physics::Collider& other) {}
    virtual void OnCollisionEnter(const physics::Collision& collision) {}
    virtual void OnCollisionExit(const physics::Collision& collision) {}
    // A behaviour that takes root motion answers true and gets OnAnimatorMove; when none on the
    // animator's object does, the animator moves the transform itself.
    virtual bool TakesRootMotion() const { return false; }
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int layer) {}

    bool hasStarted() const { return m_Started; }

    void Reflect(Fields& f) override;

protected:
    void OnAttached() override; // joins the world's walks
    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroying() override;

private:
    friend class World;
    friend size_t& FixedUpdatePlace(Behaviour* b);
    friend size_t& UpdatePlace(Behaviour* b);
    friend size_t& LateUpdatePlace(Behaviour* b);
    // The per-frame callbacks, overridden in any section. Private so that only the world calls
    // them: the base version running then means the type has none, and it leaves that walk.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();

    void Enter();
    void Leave();

    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_Live = false; // OnEnable was called and OnDisable not yet
    // Places in the world's walks, one per per-frame callback.
    size_t m_FixedUpdatePlace = 0;
    size_t m_UpdatePlace = 0;
    size_t m_LateUpdatePlace = 0;
    size_t m_StartPlace = 0; // in the world's pending starts, while m_StartQueued
};

} // namespace engine
