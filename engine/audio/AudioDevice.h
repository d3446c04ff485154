#pragma once
// Engine-private: the device a backend plays sounds on. Only engine .cpp files include this.
#include <cstdint>
#include <memory>
#include <string>

namespace engine::audio {

class AudioClip;

class AudioDevice {
public:
    // A sound on the device: its channel and the serial it was started with, so a handle to a
    // channel that has since been reused does nothing.
    struct Handle {
        int channel = -1;
        uint32_t serial = 0;
    };

    virtual ~AudioDevice() = default;
    // Starts the clip from its beginning; an invalid handle when the device has no free channel.
    // Music has a channel of its own, which a new piece of music takes over.
    virtual Handle Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float gain, float pan,
                         bool music = false) = 0;
    // gain [0, 1]; pan -1 (left) .. 1 (right)
    virtual void Set(Handle h, float gain, float pan) = 0;
    virtual void SetPaused(Handle h, bool paused) = 0;
    virtual void Stop(Handle h) = 0;
    virtual int Playing() const = 0;
};

// The SDL2_mixer device; null with the reason in error when it cannot open.
std::unique_ptr<AudioDevice> OpenMixerDevice(std::string& error);

} // namespace engine::audio
