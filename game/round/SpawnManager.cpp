/*
 * Sorts the level's spawn points by kind, settles which player and enemy are in play, and places
 * characters and items at those points. The two-argument Initialize has to run first, since it
 * fills the lists and the NPC pool that the spawn calls draw on. An NPC moves from the cache to
 * the spawned list in SpawnNPC and back in DespawnNPC. An item uses its point up: the point goes
 * from the reserved or common list to the used list, and nothing here brings it back.
 */
#include "game/round/SpawnManager.h"

#include <algorithm>
#include <limits>

#include "game/agents/Enemy.h"
#include "game/agents/NPC.h"
#include "game/core/Extensions.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/UserSettings.h"
#include "game/player/Player.h"
#include "game/world/IPlayerItem.h"

namespace game {

SpawnManager::SpawnManager() {
    m_PlayerSpawnPoints.reserve(2);
    m_EnemySpawnPoints.reserve(8);
    m_UsedItemSpawnPoints.reserve(64);
    m_AvailableItemSpawnPoints.reserve(32);
    m_ReservedItemSpawnPoints.reserve(32);
    m_CommonItemSpawnPoints.reserve(32);
    m_NPCCache.reserve(4);
    m_SpawnedNPCs.reserve(4);
}

void SpawnManager::Reflect(engine::Fields& f) {
    GameplayManager::Reflect(f);
    f.Field("Player", m_Player);
    f.Field("EnemyZombie", m_EnemyZombie);
    f.Field("EnemyButcher", m_EnemyButcher);
    f.Field("NPCTemplates", m_NPCTemplates);
}

Player* SpawnManager::GetPlayer() const {
    return m_PlayerInPlay.Get();
}

Enemy* SpawnManager::GetEnemy() const {
    return m_EnemyInPlay.Get();
}

// The director must not be null, because its game mode is read when the user has set none. The
// lists are added to and not cleared, so a second call would enter every point again.
void SpawnManager::Initialize(IRoundDirector* director, const std::vector<SpawnPoint*>& spawnPoints) {
    // Comes first because CreateCopy below reads the director back through GetGameplayDirector.
    GameplayManager::Initialize(director);
    // A point that names no allowed items is common; one that does is reserved for them. Item
    // points are entered from last to first, so A, B, C become C, B, A, and a random index picks
    // from that order.
    for (size_t i = spawnPoints.size(); i-- > 0;)
        if (auto* item = dynamic_cast<ItemSpawnPoint*>(spawnPoints[i]))
            (item->AllowedItems().empty() ? m_CommonItemSpawnPoints : m_ReservedItemSpawnPoints)
                .emplace_back(item);
    for (SpawnPoint* p : spawnPoints) {
        // Item points were entered by the loop above.
        if (dynamic_cast<ItemSpawnPoint*>(p)) continue;
        if (auto* enemy = dynamic_cast<EnemySpawnPoint*>(p))
            m_EnemySpawnPoints.emplace_back(enemy);
        else if (auto* player = dynamic_cast<PlayerSpawnPoint*>(p))
            m_PlayerSpawnPoints.emplace_back(player);
    }
    m_PlayerInPlay = m_Player;
    const EGameMode userMode = UserSettings::GetGameMode(world());
    // The user's own choice wins over the director's mode; NotSet means there is no choice.
    const EGameMode mode = userMode != EGameMode::NotSet ? userMode : director->GameMode();
    // Only Dark brings the butcher; every other mode gets the zombie.
    m_EnemyInPlay = mode == EGameMode::Dark ? m_EnemyButcher : m_EnemyZombie;
    if (Player* player = m_PlayerInPlay.Get()) player->Initialize(director);
    if (Enemy* enemy = m_EnemyInPlay.Get()) enemy->Initialize(director);
    for (const auto& ref : m_NPCTemplates) {
        NPC* npcTemplate = ref.Get();
        if (!npcTemplate) continue;
        // Copies are made up front so that later spawns can take them from the pool. The index
        // keeps their names apart: copies named "Guard" become "Guard 0", "Guard 1" and so on.
        for (int i = 0; i < npcTemplate->PreCacheAmount(); ++i) {
            NPC* copy = CreateCopy(*npcTemplate);
            copy->gameObject().SetName(
                StringExtensions::FormatWith("{0} {1}", {copy->gameObject().GetName(), i}));
            ReturnToPool(copy);
        }
    }
}

NPC* SpawnManager::CreateCopy(NPC& npcTemplate) {
    engine::GameObject* go = world().Instantiate(npcTemplate.gameObject(), &transform());
    // The template's object carries an NPC, so its copy does too and the result is used without a
    // check.
    NPC* copy = go->GetComponent<NPC>();
    copy->Initialize(GetGameplayDirector());
    return copy;
}

// Null when the level has no player points or the drawn one is gone; the callers pass that null on
// to Player::Spawn.
PlayerSpawnPoint* SpawnManager::RandomPlayerSpawnPoint() {
    const int i = CollectionExtensions::GetRandomItemIndex(&m_PlayerSpawnPoints, Random());
    return i < 0 ? nullptr : m_PlayerSpawnPoints[static_cast<size_t>(i)].Get();
}

Player* SpawnManager::SpawnPlayer() {
    PlayerSpawnPoint* point = RandomPlayerSpawnPoint();
    Player* player = m_PlayerInPlay.Get();
    if (!player) return nullptr;
    player->Initialize(GetGameplayDirector());
    player->Spawn(point);
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Player::Spawned, this, player);
    return player;
}

// Unlike SpawnPlayer, this does not initialize the player again, and it sends Respawned so that
// listeners can tell the two apart.
void SpawnManager::RespawnPlayer() {
    PlayerSpawnPoint* point = RandomPlayerSpawnPoint();
    Player* player = m_PlayerInPlay.Get();
    if (!player) return;
    player->Spawn(point);
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Player::Respawned, this, player);
}

Enemy* SpawnManager::SpawnEnemy() {
    // The index is drawn before the enemy is checked, so a level without an enemy still makes the
    // same draw.
    const int i = CollectionExtensions::GetRandomItemIndex(&m_EnemySpawnPoints, Random());
    Enemy* enemy = m_EnemyInPlay.Get();
    if (!enemy) return nullptr;
    enemy->Initialize(GetGameplayDirector());
    enemy->Spawn(i < 0 ? nullptr : m_EnemySpawnPoints[static_cast<size_t>(i)].Get());
    if (Messages* bus = Messages::In(world())) bus->Send(MessageID::Enemy::Spawned, this, enemy);
    return enemy;
}

void SpawnManager::TeleportEnemyToStartingPoint() {
    Enemy* enemy = m_EnemyInPlay.Get();
    if (!enemy || m_EnemySpawnPoints.empty()) return;
    // The starting point is the first enemy point in the order Initialize received them, not the
    // one SpawnEnemy drew.
    enemy->Respawn(m_EnemySpawnPoints.front().Get());
}

void SpawnManager::TeleportEnemyToFarestSpawnpoint() {
    Enemy* enemy = m_EnemyInPlay.Get();
    Player* player = m_PlayerInPlay.Get();
    if (!enemy || !player) return;
    EnemySpawnPoint* farthest = nullptr;
    // Below any real distance, so the first living point is taken even when the player stands
    // right on it. Distances of 4, 9 and 9 end at the third point.
    float best = -1;
    const engine::Vec3 from = player->Position();
    // Greater or equal: among equal distances the last point wins.
    for (const auto& ref : m_EnemySpawnPoints)
        if (EnemySpawnPoint* p = ref.Get())
            if (const float d = glm::distance(p->Position(), from); d >= best) {
                best = d;
                farthest = p;
            }
    if (farthest) enemy->Respawn(farthest);
}

// Searches from the back, so the NPC returned last is reused first. When none of the type is
// pooled, a new copy is made from the template, and the pool grows by it once that copy is
// despawned.
NPC* SpawnManager::TakeFromPool(ENPCType type) {
    for (size_t i = m_NPCCache.size(); i-- > 0;)
        if (NPC* npc = m_NPCCache[i].Get(); npc && npc->Type() == type) {
            // Leaves the cache before it is handed out, so one NPC cannot be given to two spawn
            // points.
            m_NPCCache.erase(m_NPCCache.begin() + static_cast<long>(i));
            return npc;
        }
    for (const auto& ref : m_NPCTemplates)
        if (NPC* t = ref.Get(); t && t->Type() == type) return CreateCopy(*t);
    return nullptr;
}

// Takes the NPC off the spawned list before caching it, which keeps it in one list at a time; for
// a copy made by Initialize there is nothing to take off. The caller must not pass null or an NPC
// that is already cached.
void SpawnManager::ReturnToPool(NPC* npc) {
    npc->SetActive(false);
    std::erase_if(m_SpawnedNPCs, [&](const engine::Ref<NPC>& r) { return r.Get() == npc; });
    m_NPCCache.emplace_back(npc);
}

NPC* SpawnManager::SpawnNPC(NPCSpawnPoint* spawnPoint) {
    if (!spawnPoint) return nullptr;
    NPC* npc = TakeFromPool(spawnPoint->Type());
    if (!npc) return nullptr;
    npc->Initialize(GetGameplayDirector());
    npc->Spawn(spawnPoint);
    m_SpawnedNPCs.emplace_back(npc);
    return npc;
}

void SpawnManager::DespawnNPC(NPC* npc) {
    if (!npc) return;
    // Runs before ReturnToPool switches the object off.
    npc->Despawn();
    ReturnToPool(npc);
}

// Active reserved points that allow the item's ID come first, and common points serve only when
// there are none. If those are used up or inactive too, the item is not placed.
void SpawnManager::SpawnItem(IPlayerItem* item) {
    if (!item || !item->UseSpawnSystem()) return;
    // A scratch list kept as a member to reuse its storage; it has to be emptied so that the last
    // item's candidates do not carry over.
    m_AvailableItemSpawnPoints.clear();
    const std::string& id = item->ItemID();
    if (!id.empty())
        for (const auto& ref : m_ReservedItemSpawnPoints)
            if (ItemSpawnPoint* p = ref.Get(); p && p->gameObject().activeInHierarchy()) {
                const auto& allowed = p->AllowedItems();
                if (std::find(allowed.begin(), allowed.end(), id) != allowed.end())
                    m_AvailableItemSpawnPoints.push_back(ref);
            }
    bool isCommon = false;
    if (m_AvailableItemSpawnPoints.empty()) {
        // A point inside something the game mode or difficulty switched off would hide its item.
        for (const auto& ref : m_CommonItemSpawnPoints)
            if (ItemSpawnPoint* p = ref.Get(); p && p->gameObject().activeInHierarchy())
                m_AvailableItemSpawnPoints.push_back(ref);
        isCommon = true;
    }
    const int i = CollectionExtensions::GetRandomItemIndex(&m_AvailableItemSpawnPoints, Random());
    if (i < 0) return;
    engine::Ref<ItemSpawnPoint> chosen = m_AvailableItemSpawnPoints[static_cast<size_t>(i)];
    auto& from = isCommon ? m_CommonItemSpawnPoints : m_ReservedItemSpawnPoints;
    // Without this a later item could be put on the same point.
    std::erase_if(from, [&](const engine::Ref<ItemSpawnPoint>& r) { return r == chosen; });
    m_UsedItemSpawnPoints.push_back(chosen);
    ItemSpawnPoint* point = chosen.Get();
    // The point's override wins over its own parent; with neither, the item stays under the parent
    // it has.
    engine::Transform* parent = point->ParentOverride();
    if (!parent) parent = point->transform().parent();
    if (parent) item->ItemTransform().SetParent(parent, true);
    item->Spawn(point);
}

void SpawnManager::State(engine::Fields& f) {
    GameplayManager::State(f);
    int used = static_cast<int>(m_UsedItemSpawnPoints.size());
    int cached = static_cast<int>(m_NPCCache.size()), spawned = static_cast<int>(m_SpawnedNPCs.size());
    f.Field("UsedItemSpawnPoints", used);
    f.Field("NPCCache", cached);
    f.Field("SpawnedNPCs", spawned);
}

} // namespace game
