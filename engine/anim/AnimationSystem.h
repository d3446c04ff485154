#pragma once
// Runs every animator once per frame.
#include <cstddef>

#include "engine/core/WalkedList.h"

namespace engine {
class World;
}

namespace engine::anim {

class Animator;

class AnimationSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem();
    // Each enabled animator on an active object in the order it was enabled: transitions and
    // states, then root motion, then the IK pass. dt is the scaled frame time in seconds.
    void Evaluate(float dt);

    size_t animatorCount() const;

private:
    friend class Animator;
    void Register(Animator* a);
    void Unregister(Animator* a);
    static size_t& PlaceOf(Animator* a);

    World& m_World;
    WalkedList<Animator*, &AnimationSystem::PlaceOf> m_Animators; // in the order they were enabled
};

} // namespace engine::anim
