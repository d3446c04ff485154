#include "game/agents/Enemy.h"

#include <algorithm>

#include "engine/nav/NavAgent.h"
#include "game/scene/SpawnPoints.h"

void Enemy::Reflect(engine::Fields& f) {
    Agent::Reflect(f);
    f.Field("LookAt", m_LookAt);
    f.Field("MaxHealth", m_MaxHealth);
}

engine::Transform* Enemy::LookAt() const {
    if (engine::GameObject* go = m_LookAt.Get()) return &go->transform();
    return &transform();
}

void Enemy::OnRespawn(SpawnPoint* spawnPoint) {
    ++m_RespawnCount;
    if (!spawnPoint) return;
    // A navigating enemy jumps without walking the way; one without navigation is just moved.
    if (engine::nav::NavAgent* nav = Navigation(); nav && nav->isActiveAndEnabled())
        nav->Warp(spawnPoint->Position());
    else
        SetPosition(spawnPoint->Position());
}

void Enemy::OnTakeDamage(float damage) {
    m_Health = std::max(0.f, m_Health - damage);
}

void Enemy::OnKill(bool useRagdoll, bool) {
    m_Health = 0;
    if (useRagdoll) EnableRagdoll();
}
