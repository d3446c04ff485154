#pragma once
// The search where the enemy lost the player, with the traps it leaves there.
#include <vector>
#include "game/agents/states/EnemyState.h"
#include "game/core/IPlayer.h"
#include "game/core/InterfaceRef.h"

namespace game {

class HidingPlace;

class TargetLostState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::TargetLost; }
    void OnEnterState() override;
    AIStateType OnUpdate() override;
    void OnDestinationReached(bool isReached) override;
    // The search points of the player's hiding place, when it lies near where the player was lost.
    void LoadWaypoints(const engine::Vec3& lostAt);
    // A candidate no trap stands near, taken out of the list; or where the enemy stands.
    engine::Vec3 GetRandomWaypoint();
    void SetNextDestination();
    void TrySpawnTrap();
    const engine::Vec3& Destination() const { return m_Destination; }
    const std::vector<engine::Vec3>& Candidates() const { return m_Waypoints; }
    double SpawnTrapTime() const { return m_SpawnTrapTime; }
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    static constexpr float kSearchReach = 4.0f;
    static bool IsNear(const HidingPlace& place, const engine::Vec3& point);

    float m_MinStateTime = 10;
    float m_MaxStateTime = 25;
    float m_Speed = 1;
    float m_MaxSpawnTrapTime = 5;
    double m_StateEndTime = 0;
    double m_SpawnTrapTime = 0;
    std::vector<engine::Vec3> m_Waypoints;
    engine::Vec3 m_Destination{0, 0, 0};
    InterfaceRef<IPlayer> m_PlayerTarget;
};

} // namespace game
