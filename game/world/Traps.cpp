#include "game/world/Traps.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "game/core/bus/Messages.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"

namespace game {

using engine::Vec3;

void Trap::Sounds::Reflect(engine::Fields& f) {
    f.Field("Spawned", Spawned);
    f.Field("Triggered", Triggered);
    f.Field("Despawned", Despawned);
}

void Trap::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("Duration", m_Duration);
    f.Field("DisarmDuration", m_DisarmDuration);
    f.Field("Sounds", m_Sounds);
    f.Field("TrapID", m_TrapID);
}

void Trap::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("IsFinished", m_IsFinished);
    float endTime = static_cast<float>(m_EndTime);
    f.Field("EndTime", endTime);
    bool caught = m_Player.Get() != nullptr;
    f.Field("HasVictim", caught);
}

GameplayDirector* Trap::GetGameplayDirector() const {
    return m_Director.Get();
}

Player* Trap::Victim() const {
    return m_Player.Get();
}

void Trap::Initialize(GameplayDirector* director) {
    m_Director = director;
    m_Animator = GetComponentInChildren<engine::anim::Animator>(true);
    if (engine::anim::Animator* a = m_Animator.Get()) m_AnimParamID = a->ParameterId("activate");
    m_IsInitialized = true;
}

void Trap::Play(const engine::AssetRef<engine::audio::AudioClip>& clip) {
    if (!m_Audio) m_Audio = GetComponent<engine::audio::AudioSource>();
    if (engine::audio::AudioSource* a = m_Audio.Get(); a && clip.Get()) a->PlayOneShot(clip);
}

void Trap::Spawn() {
    m_IsFinished = false;
    m_EndTime = SceneTime() + m_Duration;
    SetActive(true);
    Play(m_Sounds.Spawned);
}

void Trap::OnUpdate() {
    if (SceneTime() >= m_EndTime && !IsRoutineRunning(m_DespawnRoutine)) Despawn();
}

void Trap::OnTriggerEnter(engine::physics::Collider& other) {
    if (m_IsFinished || !other.gameObject().CompareTag("Player")) return;
    Player* player = other.GetComponentInParent<Player>();
    // A hidden player slips through, and the trap stays armed.
    if (!player || player->IsHidden) return;
    m_Player = player;
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetBool(m_AnimParamID, true);
    Messages* bus = Messages::In(world());
    if (bus) bus->Send(MessageID::Trap::Triggered, this);
    player->DisableMovement(false);
    player->IsInsideTrap = true;
    if (bus) bus->Send(MessageID::Noise::Appeared, this);
    Play(m_Sounds.Triggered);
    m_IsFinished = true;
}

void Trap::Despawn() {
    if (Player* p = m_Player.Get()) {
        p->EnableMovement();
        p->IsInsideTrap = false;
    }
    m_Player = nullptr;
    StopRoutine(m_DespawnRoutine);
    m_DespawnRoutine = StartRoutine(DespawnRoutine());
}

void Trap::Deactivate() {
    Play(m_Sounds.Despawned);
    Despawn();
}

engine::Routine Trap::DespawnRoutine() {
    if (engine::anim::Animator* a = m_Animator.Get()) a->SetBool(m_AnimParamID, false);
    co_await engine::wait::NextFrame{};
    if (engine::anim::Animator* a = m_Animator.Get()) a->Play("ArmatureAction", 0);
    co_await engine::wait::NextFrame{};
    ReturnToCache(); // stops this routine too, which still runs to its end
    if (Despawned) Despawned(this);
}

void Trap::ReturnToCache() {
    m_Player = nullptr;
    if (m_ReturnToCache) m_ReturnToCache(this);
    SetActive(false);
}

// The manager

TrapsManager::TrapsManager() {
    m_SpawnedTraps.reserve(16);
}
TrapsManager::~TrapsManager() = default;

void TrapsManager::Reflect(engine::Fields& f) {
    GameplayManager::Reflect(f);
    f.Field("TrapTemplates", m_TrapTemplates);
    f.Field("PrecacheAmount", m_PrecacheAmount);
}

void TrapsManager::State(engine::Fields& f) {
    GameplayManager::State(f);
    int spawned = static_cast<int>(m_SpawnedTraps.size()), pooled = PooledCount();
    f.Field("SpawnedTraps", spawned);
    f.Field("PooledTraps", pooled);
    f.Field("DespawnCount", m_DespawnCount);
}

void TrapsManager::OnInitialize(GameplayDirector*) {
    m_Cache = std::make_unique<Cache>([this](const std::string& id) { return CreateTrap(id); }, 1);
    for (const engine::Ref<Trap>& t : m_TrapTemplates)
        if (Trap* trap = t.Get()) m_Cache->CreateItems(trap->ID(), m_PrecacheAmount);
}

ICacheableObject* TrapsManager::CreateTrap(const std::string& id) {
    for (const engine::Ref<Trap>& t : m_TrapTemplates) {
        Trap* trap = t.Get();
        if (!trap || trap->ID() != id) continue;
        engine::GameObject* go = world().Instantiate(trap->gameObject(), &transform());
        Trap* copy = go->GetComponent<Trap>();
        copy->Initialize(GetGameplayDirector());
        go->SetActive(false);
        return copy;
    }
    return nullptr;
}

bool TrapsManager::IsPositionValid(const Vec3& position) const {
    for (const Trap* t : m_SpawnedTraps)
        if (glm::distance(t->Position(), position) < kMinTrapDistance) return false;
    return true;
}

Trap* TrapsManager::SpawnTrap(const Vec3& position) {
    if (!m_Cache || !IsPositionValid(position) || m_TrapTemplates.empty()) return nullptr;
    Trap* first = m_TrapTemplates.front().Get();
    if (!first) return nullptr;
    auto* trap = dynamic_cast<Trap*>(m_Cache->Get(first->ID()));
    if (!trap) return nullptr;
    trap->SetPosition(position);
    trap->Despawned = [this](Trap* t) { OnDespawned(t); };
    trap->Spawn();
    m_SpawnedTraps.push_back(trap);
    return trap;
}

void TrapsManager::OnDespawned(Trap* trap) {
    std::erase(m_SpawnedTraps, trap);
    trap->Despawned = nullptr;
}

void TrapsManager::DespawnAll() {
    ++m_DespawnCount;
    for (size_t i = m_SpawnedTraps.size(); i-- > 0;)
        m_SpawnedTraps[i]->Despawn();
}

} // namespace game
