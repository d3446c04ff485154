/*
 * Fires a scripted scene by asking the round to spawn a character at each spawn point, then
 * reports the scare as running while one of them still acts out its script. The list of spawned
 * characters ties the steps together: activation refills it, polling reads it, and the end of the
 * last script empties it.
 */
#include "game/world/AIScriptScaryObject.h"

#include "game/core/ICharacter.h"
#include "game/core/IRound.h"
#include "game/world/SpawnPoints.h"

namespace game {

void AIScriptScaryObject::Reflect(engine::Fields& f) {
    ScaryObject::Reflect(f);
    f.Field("Spawnpoints", m_Spawnpoints);
}

void AIScriptScaryObject::State(engine::Fields& f) {
    ScaryObject::State(f);
    // Read without IsRunning's forgetting, so a dump changes nothing.
    bool running = !IsExpired() && AnyScriptRunning();
    int spawned = static_cast<int>(m_SpawnedNPCs.size());
    f.Field("IsRunning", running);
    f.Field("SpawnedNPCs", spawned);
}

// The old list goes first, so firing without a round or spawner leaves no characters from an
// earlier run.
void AIScriptScaryObject::OnActivate(engine::physics::Collider*) {
    m_SpawnedNPCs.clear();
    const IRound* director = Round();
    IRoundSpawns* spawn = director ? director->Spawns() : nullptr;
    if (!spawn) return;
    for (const auto& ref : m_Spawnpoints)
        if (NPCSpawnPoint* point = ref.Get())
            if (IScriptedCharacter* npc = spawn->SpawnNPC(point)) m_SpawnedNPCs.emplace_back(npc);
}

bool AIScriptScaryObject::AnyScriptRunning() const {
    for (size_t i = m_SpawnedNPCs.size(); i-- > 0;)
        if (const IScriptedCharacter* npc = m_SpawnedNPCs[i].Get(); npc && npc->IsScriptRunning())
            return true;
    return false;
}

// Not a plain query: the first call that finds all scripts ended clears the list, and later calls
// stop at the empty test.
bool AIScriptScaryObject::IsRunning() {
    if (IsExpired() || m_SpawnedNPCs.empty()) return false;
    if (AnyScriptRunning()) return true;
    m_EndTime = 0;
    OnDeactivate();
    return false;
}

} // namespace game
