#pragma once
// Markers placed in a level: where and facing which way a character or an item appears.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/world/AIScriptCommandData.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/Enums.h"

namespace game {

class SpawnPoint : public BaseBehaviour {};

class AgentSpawnPoint : public SpawnPoint {};

class PlayerSpawnPoint : public AgentSpawnPoint {};

class EnemySpawnPoint : public AgentSpawnPoint {};

class NPCSpawnPoint : public AgentSpawnPoint {
public:
    ENPCType Type() const { return m_NPCType; }
    void SetType(ENPCType type) { m_NPCType = type; }
    // The script a character spawned here acts out.
    const AIScriptDataList& Commands() const { return m_Commands; }
    AIScriptDataList& Commands() { return m_Commands; }
    void Reflect(engine::Fields& f) override;

private:
    ENPCType m_NPCType = ENPCType::NPCPrisoner;
    AIScriptDataList m_Commands;
};

class ItemSpawnPoint : public SpawnPoint {
public:
    const std::vector<std::string>& AllowedItems() const { return m_AllowedItems; }
    // Under which node a spawned item is placed; the point's own parent when none.
    engine::Transform* ParentOverride() const;
    bool IsShiningAfterSpawn() const { return m_IsShiningAfterSpawn; }

    void Reflect(engine::Fields& f) override;

private:
    std::vector<std::string> m_AllowedItems; // empty: any item
    engine::Ref<engine::GameObject> m_ParentOverride;
    bool m_IsShiningAfterSpawn = false;
};

} // namespace game
