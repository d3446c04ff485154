/*
 * Runs an agent's life from Initialize through Spawn, Respawn and Despawn to Deinitialize, passing
 * each step to the components found at the start. Initialize has to come first, since it fills the
 * references and the component list that the other steps use. Subclasses add their part in the
 * On... hooks, which run after the components have had their turn.
 */
#include "game/agents/Agent.h"

#include "engine/nav/NavAgent.h"
#include "game/core/Extensions.h"
#include "game/core/IRound.h"
#include "game/world/SpawnPoints.h"

namespace game {

void AgentComponent::Initialize(Agent* agent) {
    m_Owner = agent;
    OnInitialize(agent);
}

// The owner is cleared last, so OnDeinitialize can still ask for it.
void AgentComponent::Deinitialize(Agent* agent) {
    OnDeinitialize(agent);
    m_Owner = nullptr;
}

void Agent::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("DeathSounds", m_DeathSounds);
}

void Agent::Initialize(IRound* director) {
    if (m_IsInitialized) return;
    m_Round = director;
    m_Audio = GetComponent<engine::audio::AudioSource>();
    m_Animation = GetComponent<engine::anim::Animator>();
    m_Navigation = GetComponent<engine::nav::NavAgent>();
    // A pooled copy is initialized while still switched off, so inactive parts count.
    m_Ragdoll = GetComponentInChildren<IRagdoll>(true);
    m_Components.clear();
    GetComponentsInChildren<IAgentComponent>(m_Components, true);
    for (IAgentComponent* c : m_Components)
        c->Initialize(this);
    m_IsInitialized = true;
    OnInitialized();
}

// Components hear of the spawn before OnSpawn places the agent, but GetSpawnPoint already answers
// with the new point. After a despawn, IsSpawned stays false until all of this is done.
Agent* Agent::Spawn(SpawnPoint* spawnPoint) {
    m_SpawnPoint = spawnPoint;
    ResetAgent();
    SetActive(true);
    for (IAgentComponent* c : m_Components)
        c->Spawn(this);
    OnSpawn(spawnPoint);
    m_IsSpawned = true;
    return this;
}

void Agent::OnSpawn(SpawnPoint* spawnPoint) {
    if (spawnPoint) {
        SetPosition(spawnPoint->Position());
        const engine::Vec3 forward = spawnPoint->Forward();
        transform().LookAt(transform().position() + forward, engine::Vec3(0, 1, 0));
    }
    SetActive(true);
}

void Agent::Respawn(SpawnPoint* spawnPoint) {
    for (IAgentComponent* c : m_Components)
        c->Respawn(this);
    OnRespawn(spawnPoint);
}

// Components find the spawn point already cleared, while IsSpawned still holds until the end.
void Agent::Despawn() {
    m_SpawnPoint = nullptr;
    for (IAgentComponent* c : m_Components)
        c->Despawn(this);
    DisableRagdoll();
    OnDespawn();
    m_IsSpawned = false;
}

void Agent::Deinitialize() {
    for (IAgentComponent* c : m_Components)
        c->Deinitialize(this);
}

// Health is not lowered here: an OnKill that leaves it above 0 lets the next Kill through, sound
// included.
void Agent::Kill(bool useRagdoll, bool removeBodyParts, bool isSilent) {
    if (Health() <= 0) return;
    if (!isSilent) PlayDeathSound();
    OnKill(useRagdoll, removeBodyParts);
}

void Agent::PlayDeathSound() {
    if (engine::audio::AudioSource* audio = m_Audio.Get())
        if (const auto* clip = m_DeathSounds.GetRandomClipRef(Random())) audio->PlayOneShot(*clip);
}

void Agent::EnableRagdoll() {
    IRagdoll* ragdoll = m_Ragdoll.Get();
    if (!ragdoll) return;
    ragdoll->EnableRagdoll(true);
    // The animator must not pose bones that the simulation now moves. An agent without a ragdoll
    // keeps its animator as it was.
    if (engine::anim::Animator* a = m_Animation.Get()) a->SetEnabled(false);
}

void Agent::DisableRagdoll() {
    IRagdoll* ragdoll = m_Ragdoll.Get();
    if (!ragdoll) return;
    ragdoll->EnableRagdoll(false);
    if (engine::anim::Animator* a = m_Animation.Get()) a->SetEnabled(true);
}

bool Agent::IsSpawnedAndReady() const {
    const IRound* d = m_Round.Get();
    return d && d->GameRunning() && m_IsSpawned;
}

IRound* Agent::Round() const {
    return m_Round.Get();
}

SpawnPoint* Agent::GetSpawnPoint() const {
    return m_SpawnPoint.Get();
}

engine::nav::NavAgent* Agent::Navigation() const {
    return m_Navigation.Get();
}

IRagdoll* Agent::GetRagdoll() const {
    return m_Ragdoll.Get();
}

Agent* AgentComponent::Owner() const {
    return m_Owner.Get();
}

void Agent::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    // Health() returns a value, so the field works on a copy; a change to it does not reach the
    // agent.
    float health = Health();
    f.Field("Health", health);
    f.Field("IsInitialized", m_IsInitialized);
    f.Field("IsSpawned", m_IsSpawned);
}

} // namespace game
