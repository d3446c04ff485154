#pragma once
// A scripted scene as a scare: firing brings in a character at each of its spawn points, and the
// scare runs for as long as one of them still acts out its script.
#include <vector>

#include "game/core/InterfaceRef.h"
#include "game/world/ScaryObject.h"

namespace game {

class IScriptedCharacter;
class NPCSpawnPoint;

class AIScriptScaryObject : public ScaryObject {
public:
    static constexpr size_t kSpawnedCapacity = 4;

    AIScriptScaryObject() { m_SpawnedNPCs.reserve(kSpawnedCapacity); }

    // Not once it has expired or spawned nobody; forgets its characters once their scripts end.
    bool IsRunning() override;
    const std::vector<InterfaceRef<IScriptedCharacter>>& SpawnedNPCs() const { return m_SpawnedNPCs; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnActivate(engine::physics::Collider* shape) override;
    void OnDeactivate() override { m_SpawnedNPCs.clear(); }

private:
    bool AnyScriptRunning() const;

    std::vector<engine::Ref<NPCSpawnPoint>> m_Spawnpoints;
    std::vector<InterfaceRef<IScriptedCharacter>> m_SpawnedNPCs;
};

} // namespace game
