#pragma once
// The enemy as an agent the spawn manager holds and places: its health, the point it looks at
// the player from, and a move that keeps it where it is told. Its senses and states come with
// the enemy's own work.
#include "game/agents/Agent.h"

class Enemy : public Agent {
public:
    float Health() const override { return m_Health; }
    // Where the player turns to when paralysed; the enemy's own node when none.
    engine::Transform* LookAt() const;
    int RespawnCount() const { return m_RespawnCount; }

    void Reflect(engine::Fields& f) override;

protected:
    void ResetAgent() override { m_Health = m_MaxHealth; }
    void OnRespawn(SpawnPoint* spawnPoint) override;
    void OnTakeDamage(float damage) override;
    void OnKill(bool useRagdoll, bool removeBodyParts) override;

private:
    engine::Ref<engine::GameObject> m_LookAt;
    float m_MaxHealth = 100;
    float m_Health = 100;
    int m_RespawnCount = 0;
};
