#pragma once
// Engine-private: the device a backend plays sounds on. Only engine .cpp files include this.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/DeviceOptions.h"
#include "engine/audio/ReverbPreset.h"
#include "engine/audio/VoiceMix.h"
#include "engine/math/Math.h"

namespace engine::audio {

class AudioClip;

class AudioDevice {
public:
    // A sound on the device: its slot and the serial it was started with, so a handle to a slot
    // that has since been reused does nothing.
    struct Handle {
        int channel = -1;
        uint32_t serial = 0;
    };

    virtual ~AudioDevice() = default;
    // Starts the clip from its beginning; an invalid handle when the device has no free voice.
    // Music has a voice of its own, which a new piece of music takes over.
    virtual Handle Start(const std::shared_ptr<const AudioClip>& clip, bool loop, const VoiceMix& mix,
                         bool music = false) = 0;
    virtual void Set(Handle h, const VoiceMix& mix) = 0;
    virtual void Stop(Handle h) = 0;
    virtual int Playing() const = 0;

    // The ears: world position and the unit vectors the listener looks along and up by.
    virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
    // The room the listener is in, as up to two presets with their weights (a cross-fade).
    virtual void SetReverb(ReverbPreset a, float weightA, ReverbPreset b, float weightB) = 0;

    // False once the device has gone away (headphones pulled out).
    virtual bool Connected() = 0;
    virtual bool hasEfx() const = 0;
    virtual bool hrtfOn() const = 0;
    // One line for the console: the device, HRTF, effects.
    virtual std::string Describe() const = 0;
    // Loopback only: renders frames of interleaved stereo floats into out (2 × frames values).
    virtual bool Render(std::span<float> out) = 0;
};

// The OpenAL Soft device; null with the reason in error when it cannot open.
std::unique_ptr<AudioDevice> OpenOpenAlDevice(const DeviceOptions& options, bool loopback, std::string& error);

} // namespace engine::audio
