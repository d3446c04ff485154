/*
 * Places traps taken from a cache keyed by trap ID and keeps them a minimum distance apart.
 * OnInitialize builds the cache and fills it through CreateTrap; until then SpawnTrap returns
 * null. A spawned trap stays on the list that the distance check reads until its Despawned
 * callback reaches OnDespawned.
 */
#include "game/round/TrapsManager.h"

#include "engine/world/World.h"

namespace game {

using engine::Vec3;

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

void TrapsManager::OnInitialize(IRoundDirector*) {
    m_Cache = std::make_unique<Cache>([this](const std::string& id) { return CreateTrap(id); }, 1);
    for (const engine::Ref<Trap>& t : m_TrapTemplates)
        if (Trap* trap = t.Get()) m_Cache->CreateItems(trap->ID(), m_PrecacheAmount);
}

// Makes a copy of the first living template with this ID, or returns null when there is none. The
// copy is left inactive until it is spawned.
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

// Only a strictly smaller distance refuses, so a trap exactly at the minimum is allowed.
bool TrapsManager::IsPositionValid(const Vec3& position) const {
    for (const Trap* t : m_SpawnedTraps)
        if (glm::distance(t->Position(), position) < kMinTrapDistance) return false;
    return true;
}

Trap* TrapsManager::SpawnTrap(const Vec3& position) {
    if (!m_Cache || !IsPositionValid(position) || m_TrapTemplates.empty()) return nullptr;
    // Spawns come from the first template; if that one is gone, nothing is spawned.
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
    // Goes from the back because a despawning trap is erased from this list by OnDespawned;
    // erasing the last entry does not shift the ones still to be visited.
    for (size_t i = m_SpawnedTraps.size(); i-- > 0;)
        m_SpawnedTraps[i]->Despawn();
}

} // namespace game
