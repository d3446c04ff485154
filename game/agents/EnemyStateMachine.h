#pragma once
// The enemy's machine: its speed and animation parameters, paths on the mesh, the auto-detect
// sense, the taunt's reuse and the traps it plans.
#include <limits>

#include "game/agents/AIStateMachine.h"

namespace game {

class Trap;

class EnemyStateMachine : public AIStateMachine {
public:
    void SetSpeed(float speed) override;
    // The speed the animation reads, leaving the navigation agent's own alone.
    void SetSpeedField(float speed) override { m_Speed = speed; }
    engine::Vec3 SetDestination(const engine::Vec3& position) override;
    bool IsPathValid(const engine::Vec3& position) override;
    Trap* SpawnTrap(const engine::Vec3& position) override;
    void CheckIsPlayerInAutoDetectRange(uint32_t layerMask) override;
    bool GetIsTauntReady() override;
    // The state a threat calls for, in the order a resting or searching state weighs them (a seen
    // player, a light, a sound, food), with the target taken; false when nothing calls.
    bool ReactToThreats(bool playerSeen, AIStateType& next) override;
    void StopNavigation();
    // Knocks the enemy down until the difficulty's time is up; it then gets up somewhere else.
    void Kill();
    // A hit of the player's weapons: force is the push, bodyPart the body hit or none.
    void TakeDamage(const engine::Vec3& position, const engine::Vec3& force, int damage,
                    engine::physics::Rigidbody* bodyPart, int hitDirection) override;
    void SetReanimation();
    AIBoneControlType BoneControl() const { return m_BoneControlType; }
    int LowerBodyDamage() const { return m_LowerBodyDamage; }
    int UpperBodyDamage() const { return m_UpperBodyDamage; }
    const std::vector<engine::physics::Rigidbody*>& BodyParts() const { return m_BodyParts; }
    void ClearState();
    void UpdateAnimationDamage();

    int Health() const { return m_Health; }
    float Speed() const { return m_Speed; }
    float Fov() const override { return m_Fov; }
    float Intelligence() const override { return m_Intelligence; }
    bool isCrawling() const { return m_LowerBodyDamage >= m_CrawlThreshold; }
    bool canTaunt() const { return m_CanTaunt; }
    int Seeking() const override { return m_Seeking; }
    void SetSeeking(int s) override { m_Seeking = s; }
    void SetFeeding(bool f) override { m_Feeding = f; }
    void SetAttackType(int a) override { m_AttackType = a; }
    void SetTauntType(int t) override { m_TauntType = t; }
    int AttackType() const { return m_AttackType; }
    int TauntType() const { return m_TauntType; }
    double LevelTime() const override { return SceneTime(); }

    bool TrapSpawnPlanned() const override { return IsTrapSpawnPlanned; }
    void SetTrapSpawnPlanned(bool planned) override {
        IsTrapSpawnPlanned = planned;
        if (planned) ++m_TrapPlans;
    }
    int TrapPlans() const override { return m_TrapPlans; }

    bool IsTrapSpawnPlanned = false;

private:
    int m_TrapPlans = 0;

public:

    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    struct BodyPartSnapshot {
        engine::Transform* node = nullptr;
        engine::Vec3 position{0};
        engine::Quat rotation{1, 0, 0, 0};
    };
    void LateUpdate() override;
    engine::Routine KnockDownRoutine();
    void Fall(const engine::Vec3& force, engine::physics::Rigidbody* bodyPart);
    void SetBodiesKinematic(bool kinematic);
    // Puts the body back on its feet under the ragdoll's hips and turns it the way the ragdoll lay.
    void PlaceUnderRagdoll();
    engine::Transform* FindBone(std::string_view name) const;

    std::vector<BodyPartSnapshot> m_BodyPartSnapShots;
    engine::Transform* m_HeadBone = nullptr;
    engine::Transform* m_LeftFoot = nullptr;
    engine::Transform* m_RightFoot = nullptr;
    double m_RagdollEndTime = std::numeric_limits<double>::lowest();
    engine::Vec3 m_RagdollHipPosition{0}, m_RagdollFeetPosition{0}, m_RagdollHeadPosition{0};
    engine::RoutineHandle m_ReanimationRoutine;
    bool m_ShouldRagdoll = false;

protected:
    float m_Fov = 50;
    int m_Health = 100;
    int m_LowerBodyDamage = 0;
    int m_UpperBodyDamage = 0;
    int m_CrawlThreshold = 90;
    float m_Intelligence = 0.5f;
    float m_ReanimationBlendTime = 1.5f;
    float m_AnimationTransitionTime = 0.1f;
    uint32_t m_GeometryLayers = 0;
    bool m_UpdateNavAgentSpeed = false;
    float m_TauntReuseTime = 30;
    double m_TauntTime = 0;
    int m_Seeking = 0;
    bool m_Feeding = false;
    int m_AttackType = 0;
    int m_TauntType = 0;
    float m_Speed = 0;
    bool m_CanTaunt = false;
    bool m_UseDeadAnimation = false;
    AIBoneControlType m_BoneControlType = AIBoneControlType::Animated;

    // Animation parameter ids, resolved once against the controller.
    struct Params {
        int speed = -1, seeking = -1, feeding = -1, attack = -1, state = -1, taunt = -1, crawling = -1,
            lowerBodyDamage = -1, upperBodyDamage = -1, hitType = -1, hit = -1, fromBack = -1, fromFront = -1,
            dead = -1;
    } m_Params;
};

} // namespace game
