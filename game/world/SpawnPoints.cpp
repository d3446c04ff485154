#include "game/world/SpawnPoints.h"

namespace game {

void NPCSpawnPoint::Reflect(engine::Fields& f) {
    AgentSpawnPoint::Reflect(f);
    f.Field("NPCType", m_NPCType);
    f.Field("Commands", m_Commands);
}

engine::Transform* ItemSpawnPoint::ParentOverride() const {
    engine::GameObject* go = m_ParentOverride.Get();
    return go ? &go->transform() : nullptr;
}

void ItemSpawnPoint::Reflect(engine::Fields& f) {
    SpawnPoint::Reflect(f);
    f.Field("AllowedItems", m_AllowedItems);
    f.Field("ParentOverride", m_ParentOverride);
    f.Field("IsShiningAfterSpawn", m_IsShiningAfterSpawn);
}

} // namespace game
