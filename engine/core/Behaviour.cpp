#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/World.h"

namespace engine {

bool Behaviour::isActiveAndEnabled() const {
    return m_Enabled && gameObject().activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    if (!gameObject().activeInHierarchy() || !m_Awoken) return;
    if (enabled)
        Enter();
    else
        Leave();
}

void Behaviour::Enter() {
    if (m_Live) return;
    m_Live = true;
    OnEnable();
    if (!m_Started && !m_StartQueued && m_Live) world().QueueStart(this);
}

void Behaviour::Leave() {
    if (!m_Live) return;
    m_Live = false;
    OnDisable();
}

void Behaviour::OnActivated() {
    if (!m_Awoken) {
        m_Awoken = true;
        Awake();
        if (!gameObject().activeInHierarchy()) return; // Awake deactivated its own object
    }
    if (m_Enabled) Enter();
}

void Behaviour::OnDeactivated() {
    Leave();
    StopAllRoutines();
}

void Behaviour::OnDestroying() {
    Leave();
    StopAllRoutines();
    if (m_Awoken) OnDestroy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!gameObject().activeInHierarchy()) {
        log::Warning(world(), "routine not started: " + gameObject().GetPath() + " is inactive");
        return {};
    }
    return world().routines().Start(std::move(routine), GetId());
}

void Behaviour::StopRoutine(RoutineHandle& handle) {
    world().routines().Stop(handle);
    handle = {};
}

void Behaviour::StopAllRoutines() {
    world().routines().StopAll(GetId());
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
    return world().routines().IsRunning(handle);
}

void Behaviour::FixedUpdate() {
    world().m_FixedUpdates.Remove(this);
}

void Behaviour::Update() {
    world().m_Updates.Remove(this);
}

void Behaviour::LateUpdate() {
    world().m_LateUpdates.Remove(this);
}

void Behaviour::Reflect(Fields& f) {
    f.Field("enabled", m_Enabled);
}

} // namespace engine
