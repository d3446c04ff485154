#pragma once
// Footstep sounds by the kind of ground under the player, and on cracking floors a crack the
// enemy may hear.
#include <string>
#include <vector>

#include "engine/physics/CharacterBody.h"
#include "game/agents/Agent.h"

namespace game {

class Player;

class Footsteps : public AgentComponent, public engine::physics::CharacterHitReceiver {
public:
    struct GroundType {
        std::string name; // the tag of the ground objects it stands for
        SoundData footstepsounds;
        SoundData crackingSound;
        float walkSpeed = 0, runSpeed = 0;
        bool canRunHere = true;
        void Reflect(engine::Fields& f);
    };

    std::vector<GroundType> GroundTypes;

    const GroundType* CurrentGround() const { return m_CurrentGround; }
    int StepsPlayed() const { return m_StepsPlayed; }
    // The clip of the last step; null before the first.
    const engine::AssetRef<engine::audio::AudioClip>* LastClip() const { return m_LastClip; }
    int CracksPlayed() const { return m_CracksPlayed; }
    float AttractEnemyChance() const { return m_AttractEnemyChance; }

    void OnCharacterHit(const engine::physics::CharacterHit& hit) override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize(Agent* agent) override;

private:
    void PlayNextFootstep();
    void TryAttractEnemy();

    float m_ScanInterval = 0.5f; // seconds between two ground look-ups
    engine::Ref<Player> m_Player;
    engine::Ref<engine::audio::AudioSource> m_Audio;
    const GroundType* m_CurrentGround = nullptr; // an entry of GroundTypes, which never changes size
    double m_NextFootStepTime = 0;
    std::vector<const engine::AssetRef<engine::audio::AudioClip>*> m_Clips; // not yet played this cycle
    float m_AttractEnemyChance = 0;
    float m_NextScanTime = 0;
    float m_VolumeOrg = 1;
    const engine::AssetRef<engine::audio::AudioClip>* m_LastClip = nullptr;
    int m_StepsPlayed = 0;
    int m_CracksPlayed = 0;
};

} // namespace game
