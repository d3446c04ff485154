#pragma once
// The things in a level an agent can use: doors, drawers, objects that animate or drop, and
// items the player takes. The base holds the rules they share: who may use an object, which
// item unlocks it, what blocks it, what it triggers, whether one use finishes it, its texts and
// the noise a use may make.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/data/Asset.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/IRound.h"
#include "game/core/IScene.h"
#include "game/world/IAttractivePoint.h"

namespace game {

class ICharacter;

class InteractiveObject : public BaseBehaviour, public IGameplayObject, public IAttractivePoint {
public:
    bool IsFinished = false; // used up: no agent can use it any more

    // IGameplayObject
    bool IsInitialized() const override { return m_IsInitialized; }
    IRound* Round() const override;
    void Initialize(IRound* director) override;
    void Deinitialize() override { OnDeinitialized(); }
    // The round's reset reaches OnReset only for resettable objects.
    void Reset() override;
    // Where a use's noise comes from.
    engine::Transform* AttractivePoint() const override;

    bool CanInteract(ICharacter* agent);
    // The checked use: the only entry for the player, the enemy and characters crossing doors.
    bool Interact(ICharacter* agent);
    // The use itself, without any check (scripted commands, scares, remote control). One use
    // reaches each object once, however the objects control one another, loops included.
    bool Interact_Internal(ICharacter* agent);
    // The first blocker that exists, is active and enabled, and is not finished.
    InteractiveObject* GetFirstBlocker() const;
    bool IsBlocked() const { return GetFirstBlocker() != nullptr; }
    void PlayOneShot(const engine::AssetRef<engine::audio::AudioClip>& clip);

    engine::audio::AudioSource* Audio() const { return m_Audio.Get(); }
    bool ShowInteraction() const { return !IsFinished; }
    bool IsUsableByAI() const { return m_IsUsableByAI; }
    bool IsActivationRequired() const { return !m_ActivationItemID.empty() && !m_IsUnlocked; }
    bool FinishAfterActivation() const { return m_FinishAfterActivation; }
    bool IsUnlocked() const { return m_IsUnlocked; }
    // The last use was the one its item unlocked it with.
    bool LastUseUnlocked() const { return m_LastUseUnlocked; }
    bool IsRemotelyControlled() const { return m_IsRemotelyControledItem; }
    const std::string& ActivationItemID() const { return m_ActivationItemID; }
    const std::vector<engine::Ref<InteractiveObject>>& Blockers() const { return m_Blockers; }
    const std::vector<engine::Ref<InteractiveObject>>& RemotelyControlledItems() const {
        return m_RemotelyControlledItems;
    }
    std::string ItemName() const { return Text(m_ItemNameTextID); }
    std::string ActivationText() const { return Text(m_ActivationTextTextID); }
    std::string ActivationHint() const { return Text(m_ActivationHintTextID); }
    std::string BlockingText() const { return Text(m_BlockingTextID); }
    virtual const engine::AssetRef<engine::audio::AudioClip>* ActivationSound() const;
    const engine::AssetRef<engine::audio::AudioClip>& OwnActivationSound() const { return m_ActivationSound; }

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    virtual void OnInitialized() {}
    virtual void OnDeinitialized() {}
    virtual void OnReset() {}
    virtual void OnInteractionFinished(ICharacter*) {}
    virtual void OnInteraction(ICharacter*) {}
    virtual bool OnCanInteract(ICharacter*) { return true; }
    virtual bool CanBeUsedByAI(ICharacter*) { return false; }

    bool IsEnemy(const ICharacter* agent) const;
    void SendNoise();

    std::string m_ActivationItemID;
    bool m_FinishAfterActivation = false;
    bool m_IsUsableByAI = false;
    bool m_IsResetable = false;
    std::vector<engine::Ref<InteractiveObject>> m_Blockers;
    std::vector<engine::Ref<InteractiveObject>> m_RemotelyControlledItems;
    bool m_IsRemotelyControledItem = false;
    float m_AttractEnemyChance = 0; // [0, 1] per use by the player
    engine::Ref<engine::GameObject> m_AttractivePoint;
    int m_ItemNameTextID = 0, m_ActivationHintTextID = 0, m_ActivationTextTextID = 0, m_BlockingTextID = 0;
    engine::AssetRef<engine::audio::AudioClip> m_ActivationSound;
    engine::AssetRef<engine::audio::AudioClip> m_ActivationFailedSound;
    bool m_IsUnlocked = false;
    bool m_IsInitialized = false;

private:
    std::string Text(int id) const;
    void Activate(ICharacter* agent, unsigned use);

    // The use that last reached this object: a later arrival within the same use is skipped.
    unsigned m_LastUse = 0;
    bool m_LastUseUnlocked = false;

    RoundRef m_Round;
    engine::Ref<engine::audio::AudioSource> m_Audio;
};

} // namespace game
