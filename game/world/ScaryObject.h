#pragma once
// A scripted scare: fired by the scare manager's distance scan, by the player walking into one of
// its trigger volumes, or by a hiding place it sits in. Firing needs the scare to be ready (looked
// at, not running, not used up) and the manager's leave (reuse time per class, enemy conditions);
// it may make the player breathe heavily and shake the camera. Kinds say what firing does.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/Asset.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/IRound.h"
#include "game/core/Ranges.h"
#include "game/core/settings/GameSettings.h"
#include "game/core/IScene.h"

namespace engine::physics {
class Collider;
}

namespace game {
class Trigger;

class ScaryObject : public BaseBehaviour, public IGameplayObject {
public:
    using EActivationType = game::EActivationType;
    static constexpr int kUnlimitedActivations = 2147483647;

    // What the enemy must be (or have done to it) before the scare may fire.
    struct EnemyCondition {
        bool IsDifferentFloor = false; // at least 1.6 m above or below the player
        bool TeleportEnemy = false;    // sent to the spawn point farthest from the player first
        bool CleanTarget = false;      // made to forget its target first
        float MinDistance = 0;         // metres from the player; 0 or less asks nothing
        void Reflect(engine::Fields& f);
    };
    // A duration of 0 gives none, below 0 lasts as long as the scare.
    struct PlayerBreathing {
        float Duration = 0;
        float Delay = 0;
        void Reflect(engine::Fields& f);
    };
    struct PlayerCameraShake {
        float Duration = 0;
        float Delay = 0;
        void Reflect(engine::Fields& f);
    };

    // IGameplayObject
    bool IsInitialized() const override;
    IRound* Round() const override;
    void Initialize(IRound* director) override;
    void Deinitialize() override;
    void Reset() override;

    virtual bool IsRunning() = 0;
    bool IsSelfActivation() const { return !m_Triggers.empty(); }
    bool IsActivationReady() { return GetIsActivationReady(); }
    bool IsExpired() const { return m_Duration > 0 && m_EndTime <= 0; }
    // Ready, not running, not used up, and the player looks its way.
    virtual bool GetIsActivationReady();
    // Fires when the manager allows it; shape is the player's collider when a trigger fired it.
    bool Activate(engine::physics::Collider* shape);
    void Deactivate();

    EActivationType ActivationType() const { return m_ActivationType; }
    const EnemyCondition& EnemyConditions() const { return m_EnemyCondition; }
    const FloatRange& Range() const { return m_Range; }
    float Duration() const { return m_Duration; }
    float EndTime() const { return m_EndTime; }
    int MaxActivations() const { return m_MaxActivations; }
    int CurrentActivations() const { return m_CurrentActivations; }
    const std::vector<engine::Ref<Trigger>>& Triggers() const { return m_Triggers; }
    // The look test alone: true without a look point.
    bool IsLookedAt() const;

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    virtual void OnInitialize() {}
    virtual void OnDeinitialize() {}
    virtual void OnActivate(engine::physics::Collider* shape) = 0;
    virtual void OnDeactivate() {}
    virtual void OnReset() {}
    virtual void OnTriggerActivatorEnter(Trigger* trigger, engine::physics::Collider& shape);
    void OnUpdate() override;
    // Its triggers must not call a scare that is gone.
    void OnDestroy() override;

    RoundRef m_Round;
    EActivationType m_ActivationType = EActivationType::Normal;
    EnemyCondition m_EnemyCondition;
    IntRange m_Activations{1, 1};
    float m_Duration = 0;
    FloatRange m_Range{0, 5};
    engine::Ref<engine::GameObject> m_LookAt;
    bool m_IsDirectionOnly = false;
    engine::AssetRef<engine::audio::AudioClip> m_ActivationSound;
    float m_SoundDelay = 0;
    PlayerBreathing m_Breathing;
    PlayerCameraShake m_CameraShake;
    int m_MaxActivations = 0;
    int m_CurrentActivations = 0;
    float m_EndTime = 0;
    std::vector<engine::Ref<Trigger>> m_Triggers;

private:
    void PlayActivationSound();
    void Unsubscribe();
};

} // namespace game
