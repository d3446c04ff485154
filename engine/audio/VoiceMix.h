#pragma once
// How a voice is heard this frame, as the audio system hands it to a device.
#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"

namespace engine::audio {

struct VoiceMix {
    float gain = 1;                // everything but the distance when the device attenuates
    bool positioned = false;       // false: straight into the ears (menus, music, 2-D sounds)
    Vec3 position{0, 0, 0};        // world position of a positioned voice
    bool deviceAttenuates = false; // the device applies the distance model below
    AudioRolloff rolloff = AudioRolloff::Logarithmic;
    float minDistance = 1;
    float maxDistance = 500;
    float occlusion = 0; // 0 heard clearly .. 1 behind a wall
    bool paused = false;
};

} // namespace engine::audio
