#pragma once
// A non-player character: the spawn manager pools copies of it by type. Its scripted behaviour
// arrives with the characters' own work; here it is an agent with its type, pool size and body.
#include "game/agents/Agent.h"
#include "game/core/Enums.h"

class NPC : public Agent {
public:
    ENPCType Type() const { return m_NPCType; }
    int PreCacheAmount() const { return m_PreCacheAmount; }

    float Health() const override { return m_Health; }
    void Reflect(engine::Fields& f) override;

protected:
    void OnKill(bool useRagdoll, bool removeBodyParts) override;
    void ResetAgent() override;

private:
    ENPCType m_NPCType = ENPCType::NPCPrisoner;
    int m_PreCacheAmount = 1;
    float m_MaxHealth = 100;
    float m_Health = 100;
};
