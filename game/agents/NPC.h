#pragma once
// A non-player character of the scripted scenes: pooled by type, it acts out its spawn point's
// script, crosses doors on off-mesh links, dies as a ragdoll that may lose limbs, can be
// dragged by another character's hand and loops its sound while in play.
#include <vector>

#include "engine/nav/NavAgent.h"
#include "engine/routine/Routine.h"
#include "game/agents/Agent.h"
#include "game/agents/Bodypart.h"
#include "game/agents/script/IScriptActor.h"
#include "game/core/Enums.h"

namespace game {

class AIScriptCommandManager;

class NPC : public Agent, public IScriptedCharacter, public IScriptActor {
public:
    static constexpr float kTeleportReach = 1.5f; // metres to the mesh a teleport may snap

    ENPCType Type() const { return m_NPCType; }
    int PreCacheAmount() const { return m_PreCacheAmount; }
    float MaxHealth() const { return m_MaxHealth; }

    float Health() const override { return m_Health; }
    // Zero while the navigation agent stands stopped.
    float Speed() const override;
    // A script manager with a current command.
    bool IsScriptRunning() const override;
    AIScriptCommandManager* ScriptManager() const;
    bool IsCrossingLink() const { return IsRoutineRunning(m_OffMeshLinkRoutine); }

    // To the mesh point nearest to position within reach; stays put when there is none.
    void TeleportTo(const engine::Vec3& position);
    DragPoint* GetDragPoint(DragPoint::EDragPoint type) const override;
    const std::vector<engine::Ref<DragPoint>>& DragPoints() const { return m_DragPoints; }
    const std::vector<engine::Ref<Bodypart>>& BodyParts() const { return m_BodyParts; }
    void StartDragClosestNPC(DragPoint::EDragPoint type) override;
    void StopDragNPC();
    void DespawnFromRound() override;
    void RefillHealth() { m_Health = m_MaxHealth; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnUpdate() override;
    void ResetAgent() override;
    void OnInitialized() override;
    void OnRespawn(SpawnPoint* spawnPoint) override;
    void OnDespawn() override;
    void OnKill(bool useRagdoll, bool removeBodyParts) override;
    void OnSpawn(SpawnPoint* spawnPoint) override;
    void OnAnimatorIK(int layer) override;
    void OnCollisionEnter(const engine::physics::Collision& collision) override;
    void OnCollisionExit(const engine::physics::Collision& collision) override;
    void OnTriggerEnter(engine::physics::Collider& other) override;
    void OnTriggerExit(engine::physics::Collider& other) override;

private:
    void ResetBodyParts();
    void IgnoreOwnContacts();
    void StartLoopSound();
    void StopLoopSound();
    // A chainsaw's shape touching the body starts or stops that saw's effects.
    static void TouchWeapon(engine::physics::Collider* shape, bool touching);

    ENPCType m_NPCType = ENPCType::NPCPrisoner;
    float m_MaxHealth = 1;
    int m_PreCacheAmount = 1;
    engine::AssetRef<engine::audio::AudioClip> m_LoopSound;
    float m_Health = 1;
    engine::RoutineHandle m_OffMeshLinkRoutine;
    std::vector<engine::Ref<Bodypart>> m_BodyParts;
    engine::Ref<AIScriptCommandManager> m_ScriptManager;
    std::vector<engine::Ref<DragPoint>> m_DragPoints;
    engine::Ref<IBodyDragger> m_Dragger;
    int m_DeadParam = -1;
};

} // namespace game
