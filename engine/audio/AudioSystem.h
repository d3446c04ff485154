#pragma once
// Audio sources and the backend that plays them: SDL2_mixer on a device, or silent (headless
// runs) with the same timing.
#include <array>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"

namespace engine {
class World;
}

namespace engine::audio {

class AudioDevice;

enum class AudioBackend { Silent, Mixer };

// Told of every clip a source or a point starts, as it starts: the clip is the shared asset, so a
// listener tells clips apart by address, and delay is the game time it waits before it sounds.
class ClipStartListener {
public:
    virtual ~ClipStartListener() = default;
    virtual void OnClipStarted(const AudioClip& clip, float delay) = 0;
};

class AudioSystem {
public:
    static constexpr int kMaxPointVoices = 16;

    // Silent when the world is headless, the mixer otherwise.
    explicit AudioSystem(World& world);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Advances every playing sound by this frame's game time (a paused game pauses them).
    void Update(float dt);

    // Switches the backend; the mixer falls back to silent with a warning when no device opens.
    // Returns the backend in use. Sounds that play go on silently until they are played again.
    AudioBackend UseBackend(AudioBackend backend);
    AudioBackend backend() const { return m_Backend; }
    // Sounds the device is playing right now (0 when silent).
    int deviceVoices() const;

    // Scales everything heard, [0, 1].
    float masterVolume() const { return m_MasterVolume; }
    void SetMasterVolume(float volume);
    // Scales music sources on top of the master volume, [0, 1]: the player's music setting.
    float musicVolume() const { return m_MusicVolume; }
    void SetMusicVolume(float volume);

    // The enabled listener sounds are heard from, or null (then 3-D sounds are heard from the origin).
    AudioListener* listener() const { return m_Listeners.empty() ? nullptr : m_Listeners.front(); }

    // Plays a clip once from a point in the world, fully 3-D with the default distances.
    void PlayClipAtPoint(const AssetRef<AudioClip>& clip, const Vec3& position, float volume = 1);
    // Clips played at points that still sound.
    int pointVoices() const;

    // Listeners are not owned; each removes itself before it goes.
    void AddClipStartListener(ClipStartListener* listener);
    void RemoveClipStartListener(ClipStartListener* listener);

    // The distance-and-blend factor of a sound at position, as heard from the listener now.
    float SpatialGain(const Vec3& position, float spatialBlend, AudioRolloff rolloff, float minDistance,
                      float maxDistance) const;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct PointVoice {
        AudioVoice voice;
        Vec3 position{0, 0, 0};
        float volume = 1;
    };
    struct Mix {
        float gain = 1;
        float pan = 0; // -1 left .. 1 right
        bool loop = false;
        bool paused = false;
        bool music = false;
        double advance = 0;
    };

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);
    void StopVoice(AudioVoice& voice);
    void ReportStart(const AudioClip& clip, double delay);
    void StepVoice(AudioVoice& voice, const Mix& mix);
    void ListenerPose(Vec3& position, Vec3& right) const;
    static float Pan(const Vec3& position, float spatialBlend, const Vec3& listenerPos,
                     const Vec3& listenerRight);
    static float SpatialGainFrom(const Vec3& listenerPos, const Vec3& position, float spatialBlend,
                                 AudioRolloff rolloff, float minDistance, float maxDistance);

    World& m_World;
    AudioBackend m_Backend = AudioBackend::Silent;
    std::unique_ptr<AudioDevice> m_Device; // null when silent
    float m_MasterVolume = 1;
    float m_MusicVolume = 1;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioListener*> m_Listeners;
    std::vector<ClipStartListener*> m_ClipStartListeners;
    std::array<PointVoice, kMaxPointVoices> m_PointVoices;
};

} // namespace engine::audio
