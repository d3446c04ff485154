/*
 * Pulses an animator's "on" parameter while the player faces the object. Each update first clears
 * the parameter, then sets it again if the object lies within the player's view angle and the
 * cooldown has passed, so a pulse lasts from one update to the next. Updates do nothing until
 * Initialize has run and while the glint is disabled.
 */
#include "game/world/AnimatedShiningObject.h"

#include <cmath>

#include "game/core/IPlayer.h"
#include "game/core/IRound.h"

namespace game {

void AnimatedShiningObject::Reflect(engine::Fields& f) {
    BaseBehaviour::Reflect(f);
    f.Field("Cooldown", m_Cooldown);
    f.Field("IsEnabledDefault", m_IsEnabledDefault);
    f.Field("IsManualControl", m_IsManualControl);
}

IRound* AnimatedShiningObject::Round() const {
    return m_Director.Get();
}

// The animator and its parameter id are found before SetIsEnabled, which needs both to clear the
// glint when the default is off.
void AnimatedShiningObject::Initialize(IRound* director) {
    m_Director = director;
    m_Animator = GetComponentInChildren<engine::anim::Animator>(true);
    if (engine::anim::Animator* a = m_Animator.Get()) m_OnParam = a->ParameterId("on");
    SetIsEnabled(m_IsEnabledDefault);
    m_IsInitialized = true;
}

// Clears "on" here because OnUpdate returns early once disabled and would leave a pulse stuck on.
// The cooldown isn't reset, so switching off and on doesn't bring the next glint forward.
void AnimatedShiningObject::SetIsEnabled(bool value) {
    m_IsEnabled = value;
    if (value) return;
    if (engine::anim::Animator* a = m_Animator.Get(); a && a->isActiveAndEnabled())
        a->SetBool(m_OnParam, false);
}

bool AnimatedShiningObject::IsOn() const {
    const engine::anim::Animator* a = m_Animator.Get();
    return a && a->GetBool(m_OnParam);
}

// Tests the angle alone, not distance or obstacles. With a field of view of 60, the object counts
// when it is less than 30 degrees off the player's forward direction.
bool AnimatedShiningObject::PlayerLooksTowards() const {
    const IRound* d = m_Director.Get();
    const IPlayer* player = d ? d->GetPlayer() : nullptr;
    if (!player || !player->isActiveAndEnabled()) return false;
    const engine::Vec3 to = Position() - player->Position();
    const float length = glm::length(to);
    // At the same position there is no direction to measure, and dividing by the length would give
    // NaN.
    if (length < 1e-6f) return true;
    const float cosine = glm::dot(player->Forward(), to / length);
    // Rounding can push the cosine just past 1 or -1, where acos returns NaN, hence the clamp.
    const float angle = std::acos(std::fmax(-1.f, std::fmin(1.f, cosine))) * engine::math::kRadToDeg;
    return angle < player->FieldOfView() / 2;
}

void AnimatedShiningObject::OnUpdate() {
    if (!m_IsInitialized || !m_IsEnabled) return;
    engine::anim::Animator* a = m_Animator.Get();
    if (a) a->SetBool(m_OnParam, false);
    if (PlayerLooksTowards() && SceneTime() >= m_NextActivationTime) {
        if (a) a->SetBool(m_OnParam, true);
        // With the default cooldown of 4, a glint at 10 s allows the next at 14 s. If the player
        // looks away until 20 s, it comes on that update.
        m_NextActivationTime = SceneTime() + m_Cooldown;
    }
}

void AnimatedShiningObject::State(engine::Fields& f) {
    BaseBehaviour::State(f);
    f.Field("IsEnabled", m_IsEnabled);
    float next = static_cast<float>(m_NextActivationTime);
    f.Field("NextActivationTime", next);
}

} // namespace game
