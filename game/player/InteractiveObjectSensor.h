#pragma once
// Decides, a few times a second, which interactive object the player aims at and announces the
// choice; in the tutorial it also reports an item lying close in front of the player.
#include <array>
#include <vector>

#include "engine/physics/Queries.h"
#include "game/agents/Agent.h"

namespace game {

class CollectableInteractiveObject;
class InteractiveObject;
class Player;

class InteractiveObjectSensor : public AgentComponent {
public:
    static constexpr uint32_t InteractiveLayerMask = 256; // the layer interactive shapes lie on
    static constexpr int kMaxHits = 20;

    InteractiveObjectSensor() { m_ObjectsToCheck.reserve(8); }

    InteractiveObject* ActiveInteraction() const;
    bool IsInPickupZone() const { return m_IsInPickupZone; }
    float CastMaxDistance() const { return m_CastMaxDistance; }
    float ScanDistance() const { return m_ScanDistance; }
    // One scan now, whatever the interval says; for tests and benchmarks.
    void Scan();

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnSpawn(Agent* agent) override;

private:
    bool InGate(const InteractiveObject& o, const engine::Vec3& eye, const engine::Vec3& forward) const;
    InteractiveObject* ViewRay(const engine::Vec3& eye, const engine::Vec3& forward);
    // Fills m_ObjectsToCheck; false when the sphere hit nothing.
    bool SphereCast(const engine::Vec3& eye, const engine::Vec3& forward);
    CollectableInteractiveObject* NearbyCollectable() const;
    bool IsVisible(InteractiveObject& o, const engine::Vec3& eye);
    void Search(const engine::Vec3& eye, const engine::Vec3& forward);
    void CheckActive(const engine::Vec3& eye, const engine::Vec3& forward);
    void MakeActive(InteractiveObject* o);
    void Release();
    void PickupZone(const engine::Vec3& eye, const engine::Vec3& forward);
    const InteractiveObject* Carried() const;

    float m_SphereCastRadius = 0.1f;
    float m_ScanInterval = 0.15f;
    engine::Ref<Player> m_Player;
    float m_InteractiveDistance = 2;
    float m_CastMaxDistance = 3;
    float m_ScanDistance = 3;
    float m_ScanDistanceSqr = 9;
    float m_PickupZoneDistance = 1.5f;
    // The view and visibility rays stop at solid level geometry too, so a wall or the body of
    // closed furniture hides what lies behind it; the sphere cast keeps to interactive shapes.
    uint32_t m_SightLayerMask = InteractiveLayerMask | 1u;
    float m_NextScanTime = 0;
    bool m_IsInPickupZone = false;
    engine::Ref<CollectableInteractiveObject> m_LastCollectable;
    std::array<engine::physics::RaycastHit, kMaxHits> m_Hits;
    std::vector<InteractiveObject*> m_ObjectsToCheck; // this scan only
    engine::Ref<InteractiveObject> m_ActiveInteraction;
};

} // namespace game
