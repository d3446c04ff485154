#pragma once
// Runs every animator once per frame.
#include <cstddef>
#include <vector>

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

    World& m_World;
    std::vector<Animator*> m_Animators; // null where one left during an evaluation
    bool m_HasHoles = false;
    bool m_Evaluating = false;
};

} // namespace engine::anim
