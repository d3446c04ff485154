#pragma once
// The gamepad look speed-up of one axis: while the stick is held far over, the look sensitivity
// grows with time after a delay; letting go drops it back at once.
#include "game/core/settings/GameSettings.h"

namespace game {

class SensitivityAssistant {
public:
    explicit SensitivityAssistant(const SensitivityAssistantSettings& settings) : m_Settings(settings) {}

    // Growth of the extra sensitivity per second while the stick is held over; 0 = none.
    float SensitivityBoost = 0;
    // Seconds the stick must be held over before the boost starts; 0 or less = at once.
    float SensitivityBoostAfter = 0;

    // The assisted sensitivity for this frame: (|raw| + boost so far) × preset, capped by the
    // settings' MaxOutput when that is above 0.
    float GetValue(float presetSensitivity, float rawInputValue, float deltaTime);
    // Whether an input of that size is held far enough over for the boost.
    bool CanApplySpeedBoost(float input) const;
    // Counts the delay down by deltaTime when there is a delay.
    void UpdateEnableTimer(float deltaTime);

    float speedModifier() const { return m_SpeedModifier; }
    const SensitivityAssistantSettings& settings() const { return m_Settings; }

private:
    bool IsTimerReady(float deltaTime);

    float m_SpeedModifier = 0;
    float m_EnableTimer = 0;
    bool m_IsTimerSet = false;
    SensitivityAssistantSettings m_Settings;
};

} // namespace game
