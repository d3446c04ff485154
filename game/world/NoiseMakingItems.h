#pragma once
// Things the player bumps into that make a noise the enemy hears: a bottle that clinks and rolls,
// and a hanging thing that falls and clatters when it lands.
#include "engine/audio/AudioClip.h"
#include "engine/data/Asset.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/IRound.h"
#include "game/core/IScene.h"
#include "game/world/IAttractivePoint.h"

namespace engine::physics {
// Declared only, since this header uses them just by pointer, reference and Ref; code that calls
// into them needs their own headers.
class Collider;
class Rigidbody;
} // namespace engine::physics

namespace game {

class NoiseMakingItem : public BaseBehaviour, public IAttractivePoint, public IGameplayObject {
public:
    engine::Transform* AttractivePoint() const override { return &transform(); }
    bool IsInitialized() const override { return m_IsInitialized; }
    IRound* Round() const override;
    void Initialize(IRound* director) override;
    void Deinitialize() override {}
    void Reset() override { OnReset(); }

    // Once per reactivation delay, with a sound, while the round runs.
    void MakeNoise();
    void ReportNoise();
    // The plain item is never used up; only the hanging one overrides this with a stored flag.
    virtual bool IsFinished() const { return false; }
    virtual void OnPlayerTriggerEnter(engine::physics::Collider& playerShape);

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    virtual void OnReset();
    virtual void OnInitialized() {}
    engine::physics::Rigidbody* Body() const;
    RoundRef m_Director;

private:
    void OnTriggerEnter(engine::physics::Collider& other) override;

    engine::AssetRef<engine::audio::AudioClip> m_Sound;
    float m_ReactivationDelay = 2;
    float m_Force = 5;          // newtons, for one physics step
    float m_PushHeight = 0.1f;  // metres above the origin where the push lands
    engine::Ref<engine::physics::Rigidbody> m_Rigidbody;
    engine::Vec3 m_PositionBackup{0};
    engine::Quat m_RotationBackup{1, 0, 0, 0};
    double m_NextActivationTime = 0;
    bool m_IsInitialized = false;
};

class HangingNoiseMakingItem : public NoiseMakingItem {
public:
    bool IsFinished() const override { return m_IsFinished; }
    bool IsFalling() const { return m_IsFalling; }
    // Public because a PhysicalScaryObject calls it directly with the player's shape, without any
    // trigger contact.
    void OnPlayerTriggerEnter(engine::physics::Collider& playerShape) override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnReset() override;
    void OnInitialized() override;

private:
    void FixedUpdate() override;
    void IgnorePlayer(bool ignore);

    engine::Ref<engine::GameObject> m_GroundHitTest;
    float m_HitTestDistance = 0.2f;
    bool m_IsFinished = false;
    bool m_IsFalling = false;
    uint32_t m_GroundLayerMask = 1;
    double m_ReportTime = 0;
    engine::Ref<engine::physics::Collider> m_ActivatingShape;
};

} // namespace game
