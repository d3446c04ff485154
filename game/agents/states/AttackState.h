/*
 * Declares the state whose deadly damage comes from a routine that can be cancelled, not from the
 * frame update.
 */
#pragma once
// The blow that kills a caught player, landing after a short wind-up.
#include "engine/routine/Routine.h"
#include "game/agents/states/EnemyState.h"

namespace game {

class AttackState : public EnemyState {
public:
    AIStateType GetStateType() const override { return AIStateType::Attack; }
    void OnEnterState() override;
    void OnExitState() override;
    AIStateType OnUpdate() override;
    void OnAnimationIKUpdated() override;
    // Deals the damage at once, without checking that the wind-up has run.
    void KillPlayer();
    void SetAttackAnim(int param);
    // True only during the wind-up, when leaving the state still prevents the blow.
    bool IsKilling() const;
    void Reflect(engine::Fields& f) override;

private:
    // The time is passed by value, so a later change of m_KillTime does not alter a wait already
    // running.
    engine::Routine KillRoutine(float killTime);

    float m_Speed = 0;
    float m_LookAtWeight = 0.7f;
    float m_LookAtAngleThreshold = 15;
    float m_SlerpSpeed = 5;
    float m_KillTime = 0.5f;
    float m_CurrentLookAtWeight = 0;
    // Kept so that the pending blow can be stopped on exit or on entering again.
    engine::RoutineHandle m_KillRoutine;
};

} // namespace game
