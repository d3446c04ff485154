#pragma once
// The player's health: hurt sounds per hit, and at zero health the death object takes the
// player's place until the next revive.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/data/Asset.h"
#include "game/agents/Agent.h"

namespace game {

class PlayerHealth : public AgentComponent {
public:
    static constexpr float kDead = -3.4028235e38f; // health of a player that died, until revived

    float Health = 100;
    float maxHealth = 100;
    float fillValue = 1; // Health / 100, for a health display

    // cannotStand: crouched under a low ceiling, where the death object would end up inside it.
    void TakeDamage(float amount, bool cannotStand);
    void Revive();
    engine::GameObject* DeadReplacementInstance() const { return deadReplacementInstance.Get(); }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    std::vector<engine::AssetRef<engine::audio::AudioClip>> HurtsSounds;
    engine::Ref<engine::audio::AudioSource> hurtSource;
    float Hurts_volume = 1;
    engine::Ref<engine::GameObject> deadReplacement;
    engine::Ref<engine::GameObject> deadReplacementInstance;
};

} // namespace game
