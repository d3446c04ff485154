/*
 * Turns the activation hooks of a component into Awake, paired OnEnable and OnDisable calls, and a
 * queued Start. Enabling and activation both end in Enter or Leave, where m_Live keeps the pair
 * from running twice in a row. Routines and frame walks are kept by the host, and the behaviour
 * reaches them through its object.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectHost.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

size_t& FixedUpdatePlace(Behaviour* b) {
    return b->m_FixedUpdatePlace;
}
size_t& UpdatePlace(Behaviour* b) {
    return b->m_UpdatePlace;
}
size_t& LateUpdatePlace(Behaviour* b) {
    return b->m_LateUpdatePlace;
}

void Behaviour::OnAttached() {
    gameObject().m_Host->RegisterBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return m_Enabled && gameObject().activeInHierarchy();
}

// On an inactive object, or before Awake, only the flag changes; OnActivated reads it later.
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
    // m_Live is read again because OnEnable may have disabled this behaviour; a later Enter then
    // queues Start. m_StartQueued stops repeated toggling from queueing it twice.
    if (!m_Started && !m_StartQueued && m_Live) {
        m_StartQueued = true;
        m_StartPlace = gameObject().m_Host->QueueStart(this);
    }
}

void Behaviour::Leave() {
    if (!m_Live) return;
    // Cleared before the callback, so an OnDisable that deactivates its own object does not run
    // again.
    m_Live = false;
    OnDisable();
}

void Behaviour::OnActivated() {
    if (!m_Awoken) {
        // Set before the call, so an Awake that switches its object off and on does not run twice.
        m_Awoken = true;
        Awake();
        if (!gameObject().activeInHierarchy()) return; // Awake deactivated its own object
    }
    if (m_Enabled) Enter();
}

void Behaviour::OnDeactivated() {
    Leave();
    // Only deactivation and destruction stop routines; SetEnabled(false) leaves them running.
    StopAllRoutines();
}

void Behaviour::OnDestroying() {
    Leave();
    StopAllRoutines();
    // A behaviour that was never activated had no Awake, so it gets no OnDestroy.
    if (m_Awoken) OnDestroy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!gameObject().activeInHierarchy()) {
        log::Warning(gameObject().m_Host->trace(), "routine not started: " + gameObject().GetPath() + " is inactive");
        return {};
    }
    return gameObject().m_Host->hostRoutines().Start(std::move(routine), GetId());
}

void Behaviour::StopRoutine(RoutineHandle& handle) {
    gameObject().m_Host->hostRoutines().Stop(handle);
    handle = {};
}

void Behaviour::StopAllRoutines() {
    gameObject().m_Host->hostRoutines().StopAll(GetId());
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
    return gameObject().m_Host->hostRoutines().IsRunning(handle);
}

void Behaviour::FixedUpdate() {
    gameObject().m_Host->m_FixedUpdates.Remove(this);
}

void Behaviour::Update() {
    gameObject().m_Host->m_Updates.Remove(this);
}

void Behaviour::LateUpdate() {
    gameObject().m_Host->m_LateUpdates.Remove(this);
}

} // namespace engine
