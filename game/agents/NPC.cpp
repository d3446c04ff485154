#include "game/agents/NPC.h"

void NPC::Reflect(engine::Fields& f) {
    Agent::Reflect(f);
    f.Field("NPCType", m_NPCType);
    f.Field("PreCacheAmount", m_PreCacheAmount);
    f.Field("MaxHealth", m_MaxHealth);
}

void NPC::OnKill(bool useRagdoll, bool) {
    m_Health = 0;
    if (useRagdoll) EnableRagdoll();
}

void NPC::ResetAgent() {
    m_Health = m_MaxHealth;
}
