#pragma once
// Engine-private: the two reverb slots a cross-fade between rooms plays through.
#include <AL/al.h>

#include "engine/audio/ReverbPreset.h"

namespace engine::audio {

class OpenAlReverb {
public:
    // Makes the effects and slots on the current context; false when the driver refuses them.
    bool Create(int slots);
    void Destroy();
    // Puts preset on slot i (loading it only when it changed) heard at weight [0, 1].
    void Set(int i, ReverbPreset preset, float weight);
    ALuint slot(int i) const { return m_Slots[i]; }

private:
    int m_Count = 0;
    ALuint m_Effects[2] = {};
    ALuint m_Slots[2] = {};
    ReverbPreset m_Loaded[2] = {ReverbPreset::None, ReverbPreset::None};
    float m_Weight[2] = {-1, -1};
};

} // namespace engine::audio
