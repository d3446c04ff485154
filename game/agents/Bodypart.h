#pragma once
// Parts of a character's body: a base with reset, limbs that come off a dead body, and the grip
// points by which a body is dragged.
#include <vector>

#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "game/agents/Agent.h"
#include "game/core/BaseBehaviour.h"
#include "game/core/Enums.h"
#include "game/world/GameplayEffect.h"

namespace engine::anim {
class Animator;
}

namespace game {

class Bodypart : public BaseBehaviour {
public:
    void Initialize(Agent* agent);
    void ResetToDefault() { OnReset(); }
    Agent* Owner() const { return m_Owner.Get(); }

protected:
    virtual void OnInitialize() {}
    virtual void OnReset() {}

private:
    engine::Ref<Agent> m_Owner;
};

class SeparableBodypart : public Bodypart {
public:
    std::vector<engine::Ref<engine::GameObject>> ToHide; // shown while the body is whole
    std::vector<engine::Ref<engine::GameObject>> ToShow; // shown after separation
    std::vector<engine::Ref<GameplayEffect>> Effects;    // started on separation

    void Separate();
    engine::physics::CharacterJoint* Joint() const { return m_CharacterJoint.Get(); }

    void Reflect(engine::Fields& f) override;

protected:
    void OnInitialize() override;
    void OnReset() override;

private:
    engine::anim::Animator* SkeletonAnimator() const;
    engine::Ref<engine::physics::Rigidbody> m_ConenctedObject;
    engine::Ref<engine::physics::CharacterJoint> m_CharacterJoint;
    engine::Vec3 m_OriginalPosition{0};
    engine::Quat m_OriginalRotation{1, 0, 0, 0};
};

class DragPoint : public BaseBehaviour {
public:
    using EDragPoint = game::EDragPoint;

    EDragPoint Type = EDragPoint::ArmLeft;
    // The body on the drag point's own object, taken on its first frame.
    engine::physics::Rigidbody* Body() const { return m_Body.Get(); }

    void OnStart() override { m_Body = GetComponent<engine::physics::Rigidbody>(); }
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::physics::Rigidbody> m_Body;
};

// A hand that grips another character's drag point; the character it belongs to drives it
// through this face.
class IBodyDragger {
public:
    virtual ~IBodyDragger() = default;
    virtual void StartDragClosestNPC(EDragPoint dragPointType) = 0;
    virtual void StopDrag() = 0;
};

} // namespace game
