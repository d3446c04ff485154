#pragma once
// Interactive objects that animate (doors and drawers open and close) and objects that drop
// when used.
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/InteractiveObject.h"

namespace game {

class AnimatedInteractiveObject : public InteractiveObject {
public:
    static constexpr int kNoInt = -2147483648;
    static constexpr float kNoFloat = -3.4028235e38f;

    // Nothing happens without a state machine.
    void SetAnimParam(std::string_view name, bool value);
    void SetAnimParam(std::string_view name, int value);
    void SetAnimParam(std::string_view name, float value);
    // Without a state machine: false, the lowest int, the lowest float.
    bool GetBoolAnimParam(std::string_view name) const;
    int GetIntAnimParam(std::string_view name) const;
    float GetFloatAnimParam(std::string_view name) const;
    engine::anim::Animator* Animation() const { return m_Animator.Get(); }

protected:
    void OnInitialized() override;
    void OnInteraction(ICharacter* agent) override;

    engine::Ref<engine::anim::Animator> m_Animator;
    int m_InteractionParam = -1;
};

class OpenableInteractiveObject : public AnimatedInteractiveObject {
public:
    bool IsOpen() const;
    void Open(bool silent);
    void Close(bool silent);
    // With sound, and only when not already in that state.
    void ForceOpen();
    void ForceClose();

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialized() override;
    void OnInteraction(ICharacter* agent) override;
    // The enemy only opens.
    bool CanBeUsedByAI(ICharacter* agent) override;
    void OnReset() override;

private:
    engine::AssetRef<engine::audio::AudioClip> m_OpenSound;
    engine::AssetRef<engine::audio::AudioClip> m_CloseSound;
    int m_OpenParam = -1;
};

class HangingInteractiveObject : public InteractiveObject {
public:
    engine::physics::Rigidbody* Body() const { return m_Rigidbody.Get(); }
    void Reflect(engine::Fields& f) override;

protected:
    void OnInitialized() override;
    // Unless static, the object falls.
    void OnInteraction(ICharacter* agent) override;

private:
    bool m_IsStatic = false;
    engine::Ref<engine::physics::Rigidbody> m_Rigidbody;
};

} // namespace game
