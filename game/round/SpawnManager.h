#pragma once
// Places the characters and the items of a level at its spawn points: the player, the enemy of
// the game mode, pooled non-player characters by type, and items at reserved or common points.
#include <vector>

#include "game/agents/NPC.h" // complete for the covariant SpawnNPC
#include "game/core/IRound.h"
#include "game/round/GameplayManager.h"
#include "game/world/SpawnPoints.h"

namespace game {

class Enemy;
class IPlayerItem;
class NPC;
class Player;

class SpawnManager : public GameplayManager, public IRoundSpawns {
public:
    SpawnManager();

    void Initialize(IRoundDirector* director, const std::vector<SpawnPoint*>& spawnPoints);
    Player* SpawnPlayer();
    void RespawnPlayer();
    // Null when the level has no enemy for the mode.
    Enemy* SpawnEnemy();
    void TeleportEnemyToStartingPoint();
    void TeleportEnemyToFarestSpawnpoint();
    // Null when no template has the point's type.
    NPC* SpawnNPC(NPCSpawnPoint* spawnPoint) override;
    void DespawnNPC(NPC* npc) override;
    void SpawnItem(IPlayerItem* item);

    Player* GetPlayer() const;
    Enemy* GetEnemy() const override;
    const std::vector<engine::Ref<NPC>>& NPCs() const { return m_SpawnedNPCs; }

    const std::vector<engine::Ref<PlayerSpawnPoint>>& PlayerSpawnPoints() const {
        return m_PlayerSpawnPoints;
    }
    const std::vector<engine::Ref<EnemySpawnPoint>>& EnemySpawnPoints() const { return m_EnemySpawnPoints; }
    const std::vector<engine::Ref<ItemSpawnPoint>>& UsedItemSpawnPoints() const {
        return m_UsedItemSpawnPoints;
    }
    const std::vector<engine::Ref<ItemSpawnPoint>>& ReservedItemSpawnPoints() const {
        return m_ReservedItemSpawnPoints;
    }
    const std::vector<engine::Ref<ItemSpawnPoint>>& CommonItemSpawnPoints() const {
        return m_CommonItemSpawnPoints;
    }
    const std::vector<engine::Ref<NPC>>& NPCCache() const { return m_NPCCache; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    PlayerSpawnPoint* RandomPlayerSpawnPoint();
    NPC* TakeFromPool(ENPCType type);
    void ReturnToPool(NPC* npc);
    // A copy under this manager's node, initialized with the director.
    NPC* CreateCopy(NPC& npcTemplate);

    engine::Ref<Player> m_PlayerInPlay;
    engine::Ref<Enemy> m_EnemyInPlay;
    engine::Ref<Player> m_Player;
    engine::Ref<Enemy> m_EnemyZombie;
    engine::Ref<Enemy> m_EnemyButcher;
    std::vector<engine::Ref<NPC>> m_NPCTemplates;
    std::vector<engine::Ref<PlayerSpawnPoint>> m_PlayerSpawnPoints;
    std::vector<engine::Ref<EnemySpawnPoint>> m_EnemySpawnPoints;
    std::vector<engine::Ref<ItemSpawnPoint>> m_UsedItemSpawnPoints;
    std::vector<engine::Ref<ItemSpawnPoint>> m_AvailableItemSpawnPoints;
    std::vector<engine::Ref<ItemSpawnPoint>> m_ReservedItemSpawnPoints;
    std::vector<engine::Ref<ItemSpawnPoint>> m_CommonItemSpawnPoints;
    std::vector<engine::Ref<NPC>> m_NPCCache;
    std::vector<engine::Ref<NPC>> m_SpawnedNPCs;
};

} // namespace game
