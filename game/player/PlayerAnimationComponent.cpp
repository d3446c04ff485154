/*
 * Carries stick movement from the input controller to the Animator parameters of up to two player
 * bodies. Initialization registers a move listener and looks up the parameter ids, each move event
 * then sets the walk flags, and the update writes them to the enabled bodies and clears them.
 * Spawning switches the first-person body on, while the third-person one stays off until asked
 * for.
 */
#include "game/player/PlayerAnimationComponent.h"

#include "engine/touch/Controls.h"
#include "game/player/InputController.h"
#include "game/core/IRound.h"

namespace game {

void PlayerAnimationComponent::Reflect(engine::Fields& f) {
    AgentComponent::Reflect(f);
    f.Field("FirstPerson", m_FirstPerson.animator);
    f.Field("ThirdPerson", m_ThirdPerson.animator);
}

// For an agent that is not the player, m_Player stays empty, which also turns OnSpawn and OnUpdate
// into no-ops.
void PlayerAnimationComponent::OnInitialize(Agent* agent) {
    if (!agent || !agent->AsPlayer()) return;
    m_Player = agent;
    const IRound* d = agent->Round();
    m_InputController = d ? d->GetInputController() : nullptr;
    // m_Listening keeps a second initialization from registering the same listener twice;
    // OnDeinitialize resets it so that a later one can register again.
    if (InputController* input = m_InputController.Get(); input && !m_Listening) {
        input->RegisterMoveListener(
            engine::touch::Listener::Of<&PlayerAnimationComponent::OnInputMove>(this));
        m_Listening = true;
    }
    for (Body* body : {&m_FirstPerson, &m_ThirdPerson})
        if (engine::anim::Animator* a = body->animator.Get()) {
            body->walkingRight = a->ParameterId("IsWalkingRight");
            body->walkingLeft = a->ParameterId("IsWalkingLeft");
            body->walking = a->ParameterId("IsWalking");
        }
    SetIsEnabledThirdPerson(false);
}

void PlayerAnimationComponent::OnSpawn(Agent*) {
    if (m_Player) SetIsEnabledFirstPerson(true);
}

void PlayerAnimationComponent::OnDeinitialize(Agent*) {
    if (InputController* input = m_InputController.Get(); input && m_Listening)
        input->UnregisterMoveListener(
            engine::touch::Listener::Of<&PlayerAnimationComponent::OnInputMove>(this));
    m_Listening = false;
}

// The signs alone decide: (-0.5, 1) sets left and walking, (0.3, 0) sets only right, and backward
// motion with y = -1 counts as walking too.
void PlayerAnimationComponent::OnInputMove(engine::Vec2 moveVector) {
    m_MoveVector = moveVector;
    m_IsWalkingRight = moveVector.x > 0;
    m_IsWalkingLeft = moveVector.x < 0;
    m_IsWalking = moveVector.y != 0;
}

void PlayerAnimationComponent::OnUpdate() {
    if (IsStopped || !m_Player) return;
    if (m_IsEnabledFirstPerson) Write(m_FirstPerson);
    if (m_IsEnabledThirdPerson) Write(m_ThirdPerson);
    // Cleared only after both bodies are written, so they get the same flags. Without this a
    // released stick would leave the walk running, as nothing else here resets the flags.
    m_IsWalkingRight = m_IsWalkingLeft = m_IsWalking = false;
    m_MoveVector = engine::Vec2(0);
}

void PlayerAnimationComponent::Write(Body& body) const {
    engine::anim::Animator* a = body.animator.Get();
    if (!a || !a->isActiveAndEnabled()) return;
    a->SetBool(body.walkingRight, m_IsWalkingRight);
    a->SetBool(body.walkingLeft, m_IsWalkingLeft);
    a->SetBool(body.walking, m_IsWalking);
}

// Returns the state actually reached, which the callers store as their flag. It switches the whole
// object of the animator, not just the component.
bool PlayerAnimationComponent::Enable(Body& body, bool enable) {
    engine::anim::Animator* a = body.animator.Get();
    if (!a) return false;
    a->SetEnabled(enable);
    a->gameObject().SetActive(enable);
    return enable;
}

void PlayerAnimationComponent::SetIsEnabledFirstPerson(bool enable) {
    m_IsEnabledFirstPerson = Enable(m_FirstPerson, enable);
}

void PlayerAnimationComponent::SetIsEnabledThirdPerson(bool enable) {
    m_IsEnabledThirdPerson = Enable(m_ThirdPerson, enable);
}

engine::GameObject* PlayerAnimationComponent::ThirdPersonModel() const {
    engine::anim::Animator* a = m_ThirdPerson.animator.Get();
    return a ? &a->gameObject() : nullptr;
}

void PlayerAnimationComponent::State(engine::Fields& f) {
    AgentComponent::State(f);
    f.Field("IsStopped", IsStopped);
    f.Field("IsEnabledFirstPerson", m_IsEnabledFirstPerson);
    f.Field("IsEnabledThirdPerson", m_IsEnabledThirdPerson);
    f.Field("MoveVector", m_MoveVector);
    f.Field("IsWalkingRight", m_IsWalkingRight);
    f.Field("IsWalkingLeft", m_IsWalkingLeft);
    f.Field("IsWalking", m_IsWalking);
}

} // namespace game
