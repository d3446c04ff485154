#pragma once
// Every character of a level: the player, the enemy and the non-player characters. An agent
// finds its abilities (agent components) on its object and below, once, and forwards each step
// of its life to them in that order.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/ICharacter.h"
#include "game/core/IRound.h"
#include "game/core/Ranges.h"

namespace engine::nav {
class NavAgent;
}
namespace engine::physics {
class Rigidbody;
}

namespace game {

class Agent;
class IRound;
class SpawnPoint;

class IAgentComponent {
public:
    virtual ~IAgentComponent() = default;
    virtual void Initialize(Agent* agent) = 0;
    virtual void Deinitialize(Agent* agent) = 0;
    virtual void Spawn(Agent* agent) = 0;
    virtual void Respawn(Agent* agent) = 0;
    virtual void Despawn(Agent* agent) = 0;
};

// The physical skeleton an agent falls into when it dies; the Ragdoll component implements it.
class IRagdoll {
public:
    virtual ~IRagdoll() = default;
    // Simulated when enable, else kinematic and back at the recorded local pose.
    virtual void EnableRagdoll(bool enable) = 0;
    virtual const std::vector<engine::Ref<engine::physics::Rigidbody>>& Bodies() const = 0;
};

class AgentComponent : public BaseBehaviour, public IAgentComponent {
public:
    Agent* Owner() const;

    void Initialize(Agent* agent) override;
    void Deinitialize(Agent* agent) override;
    void Spawn(Agent* agent) override { OnSpawn(agent); }
    void Respawn(Agent* agent) override { OnRespawn(agent); }
    void Despawn(Agent* agent) override { OnDespawn(agent); }

protected:
    virtual void OnInitialize(Agent*) {}
    virtual void OnSpawn(Agent*) {}
    virtual void OnRespawn(Agent*) {}
    virtual void OnDespawn(Agent*) {}
    virtual void OnDeinitialize(Agent*) {}

private:
    engine::Ref<Agent> m_Owner;
};

class Agent : public BaseBehaviour, public ICharacter {
public:
    Agent() { m_Components.reserve(8); }

    // Once per agent; a second call returns at once.
    void Initialize(IRound* director);
    Agent* Spawn(SpawnPoint* spawnPoint);
    // Moves an agent that is in play to another point.
    void Respawn(SpawnPoint* spawnPoint);
    void Despawn();
    void Deinitialize();
    void TakeDamage(float damage) { OnTakeDamage(damage); }
    void Attack() { OnAttack(); }
    void Taunt(int type) { OnTaunt(type); }
    // Only an agent with health left: plays a death sound unless silent, then OnKill.
    void Kill(bool useRagdoll, bool removeBodyParts, bool isSilent);
    void EnableRagdoll();
    void DisableRagdoll();
    void PlayDeathSound();

    virtual float Health() const = 0;
    virtual float Speed() const { return 0; }

    bool IsInitialized() const { return m_IsInitialized; }
    bool IsSpawned() const { return m_IsSpawned; }
    bool IsAlive() const { return Health() > 0; }
    // Spawned, and the round is running.
    bool IsSpawnedAndReady() const;
    IRound* Round() const;
    SpawnPoint* GetSpawnPoint() const;
    engine::anim::Animator* Animation() const { return m_Animation.Get(); }
    engine::nav::NavAgent* Navigation() const;
    engine::audio::AudioSource* Audio() const { return m_Audio.Get(); }
    IRagdoll* GetRagdoll() const;
    const std::vector<IAgentComponent*>& Components() const { return m_Components; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    virtual void ResetAgent() {}
    virtual void OnInitialized() {}
    virtual void OnTakeDamage(float) {}
    virtual void OnAttack() {}
    virtual void OnTaunt(int) {}
    virtual void OnRespawn(SpawnPoint*) {}
    virtual void OnDespawn() {}
    virtual void OnKill(bool, bool) {}
    // Places the agent at the point, facing its forward, and activates it.
    virtual void OnSpawn(SpawnPoint* spawnPoint);

    SoundData m_DeathSounds;

private:
    bool m_IsInitialized = false;
    bool m_IsSpawned = false;
    RoundRef m_Round;
    engine::Ref<SpawnPoint> m_SpawnPoint;
    engine::Ref<engine::anim::Animator> m_Animation;
    engine::Ref<engine::nav::NavAgent> m_Navigation;
    engine::Ref<engine::audio::AudioSource> m_Audio;
    engine::Ref<IRagdoll> m_Ragdoll;
    // Components live on the agent's own tree, so they go with it.
    std::vector<IAgentComponent*> m_Components;
};

} // namespace game
