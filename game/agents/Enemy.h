#pragma once
// The enemy: a body around its AI machine. It puts itself on the navigation mesh when it spawns
// or is teleported, forgets what it knew on a teleport, opens the doors on the links it crosses,
// hears every noise and swings its weapon.
#include "engine/nav/NavAgent.h"
#include "engine/routine/Routine.h"
#include "game/agents/Agent.h"
#include "game/core/ICharacter.h"
#include "game/core/bus/MessagePayload.h"

namespace game {

class EnemyStateMachine;
class Weapon;
class OpenableInteractiveObject;

class Enemy : public Agent, public IEnemy {
public:
    bool IsEnemy() const override { return true; }
    float Health() const override;
    float Speed() const override;
    // Where the player turns to when paralysed; the enemy's own node when none.
    engine::Transform* LookAt() const;
    int RespawnCount() const { return m_RespawnCount; }
    EnemyStateMachine* StateMachine() const;
    // The first of its components that is a weapon; may be none.
    Weapon* GetWeapon() const;

    void Stop();
    void Resume();
    void TeleportTo(const engine::Vec3& position);
    // Forgets its target, both threats and its state.
    void ClearTarget();
    using Agent::Kill;
    // Knocks the enemy down; it gets up again after the difficulty's time.
    void Kill() override;
    void OnNoiseAppeared(engine::Object* sender, const MessagePayload& data);
    bool IsCrossingLink() const { return IsRoutineRunning(m_OffMeshLinkRoutine); }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnUpdate() override;
    void OnInitialized() override;
    void OnAttack() override;
    void OnTaunt(int type) override;
    void OnRespawn(SpawnPoint* spawnPoint) override;
    void OnSpawn(SpawnPoint* spawnPoint) override;
    void ResetAgent() override { m_Health = m_MaxHealth; }
    void OnTakeDamage(float damage) override;
    void OnKill(bool useRagdoll, bool removeBodyParts) override;
    void OnDestroy() override;

private:
    engine::Routine DoorTraversal(engine::nav::OffMeshLinkData data, bool waitForSwing);

    engine::Ref<engine::GameObject> m_LookAt;
    engine::Ref<EnemyStateMachine> m_AIStateMachine;
    engine::Ref<Weapon> m_Weapon;
    engine::RoutineHandle m_OffMeshLinkRoutine;
    bool m_Subscribed = false;
    // Without a machine the body keeps a plain health of its own.
    float m_MaxHealth = 100;
    float m_Health = 100;
    int m_RespawnCount = 0;
};

// A trigger volume that makes the enemy use an interactive object when it walks into it.
class AIInteractiveObjectActivator : public BaseBehaviour {
public:
    void Reflect(engine::Fields& f) override;

private:
    void OnTriggerEnter(engine::physics::Collider& other) override;
    engine::Routine PauseEnemy(Enemy* enemy);
    engine::Ref<class InteractiveObject> m_InteractiveObject;
};

} // namespace game
