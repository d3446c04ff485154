#pragma once
// The pool of traps the enemy lays, and the traps in play.
#include <memory>
#include <string>
#include <vector>

#include "game/core/Cache.h"
#include "game/core/IRound.h"
#include "game/round/GameplayManager.h"
#include "game/world/Traps.h"

namespace game {

class TrapsManager : public GameplayManager, public IRoundTraps {
public:
    static constexpr float kMinTrapDistance = 0.25f;

    TrapsManager();
    ~TrapsManager() override;
    void OnInitialize(IRoundDirector* director) override;
    // None for a place too close to a trap in play, or without a template.
    Trap* SpawnTrap(const engine::Vec3& position) override;
    bool IsPositionValid(const engine::Vec3& position) const override;
    // Every trap in play goes, the last laid first; each leaves the list two frames later.
    void DespawnAll();
    // How many times every trap was cleared away (each death of the player).
    int DespawnCount() const { return m_DespawnCount; }
    const std::vector<Trap*>& SpawnedTraps() const { return m_SpawnedTraps; }
    int PooledCount() const { return m_Cache ? m_Cache->Count() : 0; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    ICacheableObject* CreateTrap(const std::string& id);
    void OnDespawned(Trap* trap);

    std::vector<engine::Ref<Trap>> m_TrapTemplates;
    int m_PrecacheAmount = 6;
    std::unique_ptr<Cache> m_Cache;
    std::vector<Trap*> m_SpawnedTraps;
    int m_DespawnCount = 0;
};

} // namespace game
