/*
 * Takes each registered animator through its whole frame, from states to finished skeleton, before
 * the next one starts, so a later animator sees the nodes an earlier one has moved.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"

namespace engine::anim {

AnimationSystem::AnimationSystem(World& world) : m_World(world) {
    m_Animators.Reserve(64);
}

AnimationSystem::~AnimationSystem() = default;

size_t AnimationSystem::animatorCount() const {
    return m_Animators.size();
}

size_t& AnimationSystem::PlaceOf(Animator* a) {
    return a->m_WalkPlace;
}

void AnimationSystem::Register(Animator* a) {
    m_Animators.Add(a);
}

void AnimationSystem::Unregister(Animator* a) {
    m_Animators.Remove(a);
}

void AnimationSystem::Evaluate(float dt) {
    // Each step's callbacks may disable or destroy this animator; the next step checks.
    m_Animators.Walk([&](Animator* a, size_t place) {
        if (!a->Live()) {
            // Off but still listed: the skeleton follows its nodes, and no state or callback runs.
            if (a->FollowsNodesOnly()) a->FinishSkeleton(dt);
            return;
        }
        a->EvaluateStates(dt);
        // The list is asked first, because a destroyed animator must not be touched even to call
        // Live().
        if (!m_Animators.Holds(place) || !a->Live()) return;
        a->ApplyRootMotion();
        if (!m_Animators.Holds(place) || !a->Live()) return;
        a->RunIKPass();
        if (!m_Animators.Holds(place) || !a->Live() || !a->m_Model) return;
        a->FinishSkeleton(dt);
    });
}

} // namespace engine::anim
