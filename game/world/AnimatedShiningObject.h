#pragma once
// A glint that pulses on an item (or anywhere) while the player looks towards it, at most once
// per cooldown.
#include "engine/anim/Animator.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/IRound.h"
#include "game/core/IScene.h"

namespace game {

class AnimatedShiningObject : public BaseBehaviour, public IGameplayObject {
public:
    bool IsInitialized() const override { return m_IsInitialized; }
    IRound* Round() const override;
    void Initialize(IRound* director) override;
    void Deinitialize() override {}
    void Reset() override {}

    bool IsEnabled() const { return m_IsEnabled; }
    void SetIsEnabled(bool value);
    bool IsManualControl() const { return m_IsManualControl; }
    // The "on" parameter this frame.
    bool IsOn() const;

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

private:
    bool PlayerLooksTowards() const;

    float m_Cooldown = 4; // seconds between two glints
    bool m_IsEnabledDefault = true;
    bool m_IsManualControl = false;
    RoundRef m_Director;
    engine::Ref<engine::anim::Animator> m_Animator;
    int m_OnParam = -1;
    double m_NextActivationTime = 0;
    bool m_IsEnabled = true;
    bool m_IsInitialized = false;
};

} // namespace game
