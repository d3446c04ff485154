#pragma once
// Fires the level's scripted scares: a scan at random intervals fires the first ready scare the
// player stands in range of, and every firing passes the gate here first: a reuse time shared by
// all scares of one class, and the enemy far enough away or on another floor.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/Ranges.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/IRound.h"
#include "game/round/GameplayManager.h"

namespace game {

class ScaryObject;

class ScaryObjectManager : public GameplayManager, public IScareGate {
public:
    static constexpr float kDifferentFloorHeight = 1.6f;

    // The reuse time of one activation class and when a scare of it may fire next.
    struct Data {
        EActivationType Type = EActivationType::Immediate;
        double NextActivation = 0; // scene time
        float ReuseTime = 0;
    };

    ScaryObjectManager();

    // The gate; it may clear the enemy's target or teleport the enemy away.
    bool CanActivate(ScaryObject* scaryObject) override;
    const Data* ActivationData(EActivationType type) const;
    const std::vector<engine::Ref<ScaryObject>>& ScaryObjects() const { return m_ScaryObjects; }
    float ScanTime() const { return m_ScanTime; }
    // One pass over the scares, as when the scan time runs out.
    void Scan();
    // Counted and traced by a scare as it fires, after the gate let it.
    void TraceFired(const ScaryObject& scaryObject) override;
    int Fired() const { return m_Fired; }
    int Refused() const { return m_Refused; }

    void OnInitialize(IRoundDirector* director) override;
    void OnStartGameplay() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    // Empty when the enemy passes; else which condition it failed ("floor", "distance").
    std::string_view IsEnemyInSafeDistance(const ScaryObject& scaryObject);
    void TraceRefused(const ScaryObject& scaryObject, std::string_view reason,
                      std::string_view condition = {});

    FloatRange m_ScanInterval{1, 2};
    float m_ScanTime = 0;
    std::vector<engine::Ref<ScaryObject>> m_ScaryObjects;
    std::array<Data, 4> m_ActivationData{};
    int m_Fired = 0;
    int m_Refused = 0;
};

} // namespace game
