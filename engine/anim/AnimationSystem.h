#pragma once
// Runs every animator once per frame.
#include <cstddef>

#include "engine/anim/AnimatorHost.h"
#include "engine/core/WalkedList.h"

namespace engine {
class World;
}

namespace engine::anim {

class Animator;

class AnimationSystem final : public AnimatorHost {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem();
    // Each enabled animator on an active object in the order it was enabled: transitions and
    // states, then root motion, then the IK pass. dt is the scaled frame time in seconds.
    void Evaluate(float dt);

    size_t animatorCount() const;

private:
    void Register(Animator* a) override;
    void Unregister(Animator* a) override;
    static size_t& PlaceOf(Animator* a);

    World& m_World;
    WalkedList<Animator*, &AnimationSystem::PlaceOf> m_Animators; // in the order they were enabled
};

} // namespace engine::anim
