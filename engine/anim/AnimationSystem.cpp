#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine::anim {

AnimationSystem::AnimationSystem(World& world) : m_World(world) {
    m_Animators.reserve(64);
}

AnimationSystem::~AnimationSystem() = default;

size_t AnimationSystem::animatorCount() const {
    return m_Animators.size() - std::count(m_Animators.begin(), m_Animators.end(), nullptr);
}

void AnimationSystem::Register(Animator* a) {
    m_Animators.push_back(a);
}

void AnimationSystem::Unregister(Animator* a) {
    auto it = std::find(m_Animators.begin(), m_Animators.end(), a);
    if (it == m_Animators.end()) return;
    if (m_Evaluating) {
        // The walk below holds indices into the list; close the gap after it.
        *it = nullptr;
        m_HasHoles = true;
    } else {
        m_Animators.erase(it);
    }
}

void AnimationSystem::Evaluate(float dt) {
    m_Evaluating = true;
    // Animators enabled by a callback during the walk start next frame.
    const size_t n = m_Animators.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = m_Animators[i];
        if (!a || !a->Live()) continue;
        a->EvaluateStates(dt);
        if (m_Animators[i] != a || !a->Live()) continue;
        a->ApplyRootMotion();
        if (m_Animators[i] != a || !a->Live()) continue;
        a->RunIKPass();
    }
    m_Evaluating = false;
    if (m_HasHoles) {
        m_Animators.erase(std::remove(m_Animators.begin(), m_Animators.end(), nullptr), m_Animators.end());
        m_HasHoles = false;
    }
}

} // namespace engine::anim
