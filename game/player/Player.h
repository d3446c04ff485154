#pragma once
// The agent the user steers in first person. The input controller's axes move and turn it;
// this owns what they cannot: crouching under a head-room test, carrying one item, hiding,
// traps' freeze, paralysis with the forced look before death, breathing and camera shake.
#include "engine/anim/Animator.h"
#include "engine/physics/CharacterBody.h"
#include "engine/touch/TouchControls.h"
#include "game/agents/Agent.h"
#include "game/core/IPlayer.h"
#include "game/core/settings/GameSettings.h"
#include "game/world/IAttractivePoint.h"

namespace game {

class Enemy;
class IHidingPlace;
class IPlayerItem;
class InputController;
class PlayerHealth;
class WeaponsManager;

class PlayerAnimationComponent;

class Player final : public Agent,
                     public IPlayer,
                     public IAttractivePoint,
                     public engine::touch::MoveReceiver {
public:
    static constexpr float CROUCH_TEST_INTERVAL = 0.25f; // seconds between head-room tests

    struct Breating {
        SoundData Sounds;
        void Reflect(engine::Fields& f) { f.Field("Sounds", Sounds); }
    };

    void TakeItem(IPlayerItem* item) override;
    // The camera moves into the place, the body hides and the movement control goes; the look stays.
    void UseHidingPlace(IHidingPlace* hidingPlace);
    void LeaveHidingPlace(IHidingPlace* hidingPlace);
    IHidingPlace* HidingPlace() const override;
    void DropItem();
    // Toggles crouching; standing up needs head room unless forced.
    void Crouch(bool force);
    void EnableMovement() override;
    void DisableMovement(bool affectControlVisibility) override;
    void Paralyze(Enemy* enemy) override;
    void StartBreathing(float duration, float initialDelay) override;
    void StopBreathing();
    void StartCameraShake(float duration, float delay) override;
    void ResetPlayerCamera();
    void ResetCameraAngle();
    void SetMovementSpeed(float speed);

    float Health() const override;
    bool IsAlive() const override { return Agent::IsAlive(); }
    void TakeDamage(float damage) override { Agent::TakeDamage(damage); }
    bool isActiveAndEnabled() const override { return Agent::isActiveAndEnabled(); }
    engine::Vec3 Position() const override { return Agent::Position(); }
    engine::Vec3 Forward() const override { return Agent::Forward(); }
    IPlayer* AsPlayer() override { return this; }
    bool Hidden() const override { return IsHidden; }
    void SetInsideTrap(bool inside) override { IsInsideTrap = inside; }
    engine::Transform* AttractivePoint() const override { return &transform(); }
    const PlayerSettings* Settings() const override { return m_Settings; }
    PlayerHealth* HealthComponent() const;
    WeaponsManager* WeaponManager() const;
    IPlayerWeapons* Weapons() const override;
    engine::physics::CharacterBody* Body() const override { return m_Body.Get(); }
    engine::Transform* Camera() const override;
    engine::anim::Animator* CameraAnimation() const { return m_CameraAnimation.Get(); }
    PlayerAnimationComponent* AnimationComponent() const;
    engine::Transform* ItemHolder() const override;
    IPlayerItem* HoldingItem() const override;
    // Where the enemy aims its sight tests.
    engine::Vec3 TargetPosition() const override;
    // Vertical degrees of the first-person camera (60 without one); glints test against half of it.
    float FieldOfView() const override;
    // The camera's own field of view, from the level.
    float LevelFieldOfView() const { return m_LevelFieldOfView; }
    // Degrees; 0 or less gives the camera back its own.
    void SetFieldOfView(float degrees);

    bool IsCrouching = false;
    bool CanStand = false;
    bool IsHidden = false;
    bool IsParalyzed = false;
    bool IsInsideTrap = false;

    // The movement axes' motion goes through the character body, once a frame, with gravity.
    void ReceiveMove(const engine::Vec3& worldDelta) override { m_PendingMove += worldDelta; }
    void OnUpdate() override;
    void LateUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void ResetAgent() override;
    void OnInitialized() override;
    void OnTakeDamage(float damage) override;
    void OnAttack() override;
    void OnSpawn(SpawnPoint* spawnPoint) override;

private:
    bool GetCanStand();
    void SetBodyHeight(float height);
    InputController* Input() const;
    engine::Routine ForceLookAt(engine::Vec3 target);
    engine::Routine BreathingRoutine(float duration, float initialDelay);
    engine::Routine CameraShakeRoutine(float duration, float delay);
    void FaceHorizontally(const engine::Vec3& direction);
    // The camera at the holder's origin, turned as it is, and the holder turned by the look.
    void SetCameraParent(engine::Transform* holder);
    void ReturnCamera();
    void ShowBodies(bool show);

    engine::Ref<engine::GameObject> m_FPVModel;
    engine::Ref<engine::GameObject> m_3PVModel;
    engine::Ref<engine::GameObject> m_Camera;
    engine::Ref<engine::GameObject> m_ItemHolder;
    Breating m_BreathingData;
    float m_StandingHeight = 1.8f;
    float m_CrouchingHeight = 0.9f;
    float m_CrouchModelOffset = 0.45f;
    double m_NextCrouchTestTime = 0;
    engine::Ref<engine::Transform> m_CameraHolder;
    float m_LevelFieldOfView = 60;
    engine::RoutineHandle m_BreathingRoutine;
    engine::RoutineHandle m_CameraShakeRoutine;
    engine::RoutineHandle m_ForceLookRoutine;

    const PlayerSettings* m_Settings = nullptr;
    engine::Ref<PlayerHealth> m_PlayerHealth;
    engine::Ref<WeaponsManager> m_WeaponManager;
    engine::Ref<engine::physics::CharacterBody> m_Body;
    engine::Ref<engine::anim::Animator> m_CameraAnimation;
    engine::Ref<PlayerAnimationComponent> m_AnimationComponent;
    engine::Ref<engine::Object> m_HoldingItem; // the IPlayerItem's component
    engine::Ref<engine::Object> m_HidingPlace; // the IHidingPlace's component
    engine::Vec3 m_PendingMove{0};
    int m_ShakeParam = -1;
    uint32_t m_DefaultLayerMask = 1;
};

} // namespace game
