#pragma once
// The things in a level an agent can use: doors, drawers, objects that animate or drop, and
// items the player takes. The base holds the rules they share.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "game/core/BaseBehaviour.h"
#include "game/scene/IScene.h"

class Agent;

class InteractiveObject : public BaseBehaviour, public IGameplayObject {
public:
    bool IsFinished = false; // used up: no agent can use it any more

    // IGameplayObject
    bool IsInitialized() const override { return m_IsInitialized; }
    GameplayDirector* GetGameplayDirector() const override;
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override { OnDeinitialized(); }
    void Reset() override;

    bool CanInteract(Agent* agent);
    bool Interact(Agent* agent);
    // The use itself, without any check.
    bool Interact_Internal(Agent* agent);

    engine::audio::AudioSource* Audio() const { return m_Audio.Get(); }
    bool ShowInteraction() const { return !IsFinished; }

    void Reflect(engine::Fields& f) override;

protected:
    virtual void OnInitialized() {}
    virtual void OnDeinitialized() {}
    virtual void OnReset() {}
    virtual void OnInteractionFinished(Agent*) {}
    virtual void OnInteraction(Agent*) {}
    virtual bool OnCanInteract(Agent*) { return true; }
    virtual bool CanBeUsedByAI(Agent*) { return false; }

    bool m_FinishAfterActivation = false;
    bool m_IsResetable = false;
    bool m_IsUnlocked = false;
    bool m_IsInitialized = false;

private:
    engine::Ref<GameplayDirector> m_GameplayDirector;
    engine::Ref<engine::audio::AudioSource> m_Audio;
};
