#pragma once
// Turns the movement stick into the walk flags of the player's first-person body and, when it
// is switched on, of a third-person body. A flag lasts for the frame its move event came in.
#include "engine/anim/Animator.h"
#include "game/agents/Agent.h"

namespace game {

class InputController;

class PlayerAnimationComponent : public AgentComponent {
public:
    // While stopped (the player hides) nothing is written or cleared.
    bool IsStopped = false;

    bool IsEnabledFirstPerson() const { return m_IsEnabledFirstPerson; }
    bool IsEnabledThirdPerson() const { return m_IsEnabledThirdPerson; }
    // A missing body leaves its flag false.
    void SetIsEnabledFirstPerson(bool enable);
    void SetIsEnabledThirdPerson(bool enable);
    bool IsMoving() const { return m_IsWalkingRight || m_IsWalkingLeft || m_IsWalking; }
    // The third-person body's object; none without one.
    engine::GameObject* ThirdPersonModel() const;

    void OnInputMove(engine::Vec2 moveVector);

    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    void State(engine::Fields& f) override;

protected:
    void OnInitialize(Agent* agent) override;
    void OnSpawn(Agent* agent) override;
    void OnDeinitialize(Agent* agent) override;

private:
    struct Body {
        engine::Ref<engine::anim::Animator> animator;
        int walkingRight = -1, walkingLeft = -1, walking = -1;
    };
    static bool Enable(Body& body, bool enable);
    void Write(Body& body) const;

    Body m_FirstPerson;
    Body m_ThirdPerson;
    engine::Ref<Agent> m_Player; // the player's agent; none on any other
    engine::Ref<InputController> m_InputController;
    engine::Vec2 m_MoveVector{0, 0};
    bool m_IsEnabledFirstPerson = false;
    bool m_IsEnabledThirdPerson = false;
    bool m_IsWalkingRight = false;
    bool m_IsWalkingLeft = false;
    bool m_IsWalking = false;
    bool m_Listening = false;
};

} // namespace game
