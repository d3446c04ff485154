/*
 * Computes one axis's look sensitivity per call from the stick's deflection, adding a boost that
 * builds up across calls. The result is never signed by the input, so direction is left to the
 * caller.
 */
#include "game/player/SensitivityAssistant.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Below this the stick counts as centred, whatever SpeedBoostAt says.
constexpr float kStickNoise = 0.005f;
} // namespace

bool SensitivityAssistant::CanApplySpeedBoost(float input) const {
    return input > kStickNoise && SensitivityBoost > 0 && input >= m_Settings.SpeedBoostAt;
}

float SensitivityAssistant::GetValue(float presetSensitivity, float rawInputValue, float deltaTime) {
    const float input = std::fabs(rawInputValue);
    if (CanApplySpeedBoost(input)) {
        if (IsTimerReady(deltaTime)) m_SpeedModifier += SensitivityBoost * deltaTime;
    } else {
        m_SpeedModifier = 0;
        if (m_IsTimerSet) {
            m_IsTimerSet = false;
            m_EnableTimer = SensitivityBoostAfter; // the delay starts over at the next push
        }
    }
    float result = (input + m_SpeedModifier) * presetSensitivity;
    // Caps only the result; m_SpeedModifier keeps growing behind it.
    if (m_Settings.MaxOutput > 0) result = std::min(result, m_Settings.MaxOutput);
    return result;
}

// The first call arms the delay and already counts its own frame: with a delay of 0.25 and frames
// of 0.125, the second call returns true. Clamping at 0 makes the equality test dependable.
bool SensitivityAssistant::IsTimerReady(float deltaTime) {
    if (SensitivityBoostAfter <= 0) return true;
    if (!m_IsTimerSet) {
        m_EnableTimer = SensitivityBoostAfter;
        m_IsTimerSet = true;
    }
    m_EnableTimer = std::max(m_EnableTimer - deltaTime, 0.f);
    return m_EnableTimer == 0;
}

void SensitivityAssistant::UpdateEnableTimer(float deltaTime) {
    if (SensitivityBoostAfter > 0) m_EnableTimer -= deltaTime;
}

} // namespace game
