/*
 * Takes hits off the player's health and handles the moment it runs out. The hit that reaches zero
 * spawns a copy of the death object, switches the player's object off and marks the health with
 * kDead, so later hits are ignored. Revive undoes the health and the copy, and must come before
 * damage can count again.
 */
#include "game/player/PlayerHealth.h"

#include <algorithm>

#include "game/agents/Enemy.h"
#include "game/core/IRound.h"

namespace game {

void PlayerHealth::Reflect(engine::Fields& f) {
    AgentComponent::Reflect(f);
    f.Field("Health", Health);
    f.Field("maxHealth", maxHealth);
    f.Field("HurtsSounds", HurtsSounds);
    f.Field("hurtSource", hurtSource);
    f.Field("Hurts_volume", Hurts_volume);
    f.Field("deadReplacement", deadReplacement);
}

void PlayerHealth::TakeDamage(float amount, bool cannotStand) {
    // Tests below zero, not at zero, because only kDead is negative after a hit: a hit of 50 on 30
    // health is clamped to 0 and must still run the death code below.
    if (Health < 0) return;
    Health = std::max(Health - amount, 0.f);
    fillValue = Health / 100.f;
    if (engine::audio::AudioSource* source = hurtSource.Get(); source && !HurtsSounds.empty()) {
        const auto& clip =
            HurtsSounds[static_cast<size_t>(Random().Range(0, static_cast<int>(HurtsSounds.size())))];
        source->SetClip(clip);
        source->volume = Hurts_volume;
        source->Play();
    }
    if (Health > 0) return;
    if (engine::GameObject* tmpl = deadReplacement.Get()) {
        engine::GameObject* dead = world().Instantiate(*tmpl, nullptr);
        dead->transform().SetPosition(transform().position());
        dead->transform().SetRotation(transform().rotation());
        dead->SetActive(true);
        deadReplacementInstance = dead;
        // A player killed under a low ceiling would leave the fade's object inside it.
        const Agent* player = Owner();
        // Only the position changes; the rotation stays the player's. If there is no round, spawns
        // or enemy, the copy remains where the player died.
        if (player && cannotStand)
            if (const IRound* d = player->Round())
                if (const IRoundSpawns*  spawn = d->Spawns())
                    if (const Enemy* enemy = spawn->GetEnemy())
                        dead->transform().SetPosition(enemy->Position());
    }
    gameObject().SetActive(false);
    Health = kDead;
}

// Does not switch the player's object back on.
void PlayerHealth::Revive() {
    Health = maxHealth;
    fillValue = Health / 100.f;
    if (engine::GameObject* dead = deadReplacementInstance.Get()) world().Destroy(dead);
    deadReplacementInstance = nullptr;
}

void PlayerHealth::State(engine::Fields& f) {
    AgentComponent::State(f);
    f.Field("fillValue", fillValue);
    engine::ObjectId dead = deadReplacementInstance.Id();
    f.Reference("deadReplacementInstance", dead, engine::RefTypeOf<engine::GameObject>());
}

} // namespace game
